// A console's key record as the key decoders read it.
#pragma once

#include <windows.h>

#include "text/win_keys.h"

// The fields of `k` that tell which key it is and how it was pressed.
inline win_key_event key_event_of(const KEY_EVENT_RECORD& k) {
  win_key_event e;
  e.key_down = k.bKeyDown != 0;
  e.repeat = k.wRepeatCount;
  e.vk = k.wVirtualKeyCode;
  e.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
  e.control = k.dwControlKeyState;
  return e;
}
