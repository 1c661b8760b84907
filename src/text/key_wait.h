// Which console key events end a wait for "any key" ("Weiter mit beliebiger
// Taste"). Pure: the fields of a console key event in, the answer out, so
// it builds and is tested on every host.
#pragma once

#include "text/win_keys.h"

// Whether `e` ends the wait: a key pressed that types a character or is a
// key of its own (a function or cursor key), Enter or Esc, and a character
// composed with Alt on the keypad, which the release of Alt delivers. A
// modifier alone (Shift, Ctrl, Alt; also Caps Lock or the Windows key),
// the release of a key, and Tab with Alt held (which switches to another
// window) leave it waiting.
bool ends_key_wait(const win_key_event& e);
