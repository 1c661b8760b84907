// The console's key records as the program reads them: a key counts when it
// goes down, each time it repeats while held, and never when it comes up;
// only the release of Alt delivers what Alt with the keypad composed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/windows/key_event.h"
#include "text/win_keys.h"

using namespace std::string_literals;

namespace {

KEY_EVENT_RECORD record(BOOL down, WORD vk, wchar_t ch, DWORD control = NUMLOCK_ON) {
  KEY_EVENT_RECORD k{};
  k.bKeyDown = down;
  k.wRepeatCount = 1;
  k.wVirtualKeyCode = vk;
  k.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, 0));
  k.uChar.UnicodeChar = ch;
  k.dwControlKeyState = control;
  return k;
}

TEST(WinKeyRecords, AKeyCountsWhenItGoesDownAndEachTimeItRepeats) {
  struct row {
    const char* what;
    std::vector<KEY_EVENT_RECORD> records;
    std::string bytes;
  };
  const DWORD alt = LEFT_ALT_PRESSED | NUMLOCK_ON;
  const std::vector<row> rows = {
      {"5 typed", {record(TRUE, '5', L'5'), record(FALSE, '5', L'5')}, "5"},
      {"5 held until it repeats twice",
       {record(TRUE, '5', L'5'), record(TRUE, '5', L'5'), record(TRUE, '5', L'5'),
        record(FALSE, '5', L'5')},
       "555"},
      {"Enter pressed, then released",
       {record(TRUE, VK_RETURN, L'\r'), record(FALSE, VK_RETURN, L'\r')},
       "\r"},
      {"a release alone", {record(FALSE, VK_RETURN, L'\r'), record(FALSE, '7', L'7')}, ""},
      // Alt held, 1 3 0 on the keypad: the release of Alt carries the
      // character, code page 437's 0x82 (e with acute).
      {"Alt with keypad 1 3 0",
       {record(TRUE, VK_MENU, 0, alt), record(TRUE, VK_NUMPAD1, 0, alt),
        record(FALSE, VK_NUMPAD1, 0, alt), record(TRUE, VK_NUMPAD3, 0, alt),
        record(FALSE, VK_NUMPAD3, 0, alt), record(TRUE, VK_NUMPAD0, 0, alt),
        record(FALSE, VK_NUMPAD0, 0, alt), record(FALSE, VK_MENU, L'\u00e9')},
       "\x82"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string bytes;
    for (const KEY_EVENT_RECORD& k : r.records) bytes += win_key_bytes(key_event_of(k));
    EXPECT_EQ(bytes, r.bytes);
  }
}

}  // namespace
