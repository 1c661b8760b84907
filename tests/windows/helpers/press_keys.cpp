// Presses keys in the console window of a running program that a terminal
// cannot send alone:
//
//   press_keys NAME REPORT
//
// Finds the running process whose program file is NAME, attaches to its
// console and puts into the console's input Shift, Ctrl and Alt each
// pressed and released alone and then Alt+Tab, and events that are no keys
// at all: the mouse wheel turned forward over the window and the window
// getting the focus; and waits until the program has read every one of
// those events. It does so twice: a program may empty
// its console's input once just before it waits (so that a key pressed
// earlier does not end the wait), and whatever the first round met, the
// second comes after that and is read by the wait itself. Then it writes
// "read" into the file REPORT: a program that waits for a key that types
// has read them all and still runs. One that ended on one of them has left
// the rest unread, and its console ends with it: under wine that ends this
// helper too and REPORT stays empty; where it outlives the console, REPORT
// says "ended" with the count left unread. It detaches from the console
// before it reports, so that it is never attached to a console whose
// program ends on a key typed later. Exits 0 (also when it gave up on the
// program after five minutes: REPORT then says "unread"), or 2 when the
// process or its console cannot be found.
#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

// The file the outcome is written to.
const wchar_t* report = L"";

// The id of the running process whose program file is `name`; 0 for none.
DWORD process_named(const std::wstring& name) {
  const HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (all == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(all, &entry); more && found == 0;
       more = Process32NextW(all, &entry))
    if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
  CloseHandle(all);
  return found;
}

INPUT_RECORD key(bool down, WORD vk, wchar_t ch, DWORD control) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, 0));
  r.Event.KeyEvent.uChar.UnicodeChar = ch;
  r.Event.KeyEvent.dwControlKeyState = control;
  return r;
}

// The mouse wheel turned one notch forward (towards the window's top),
// at column 10, row 5.
INPUT_RECORD wheel_forward() {
  INPUT_RECORD r{};
  r.EventType = MOUSE_EVENT;
  r.Event.MouseEvent.dwMousePosition = COORD{10, 5};
  r.Event.MouseEvent.dwButtonState = static_cast<DWORD>(WHEEL_DELTA) << 16;
  r.Event.MouseEvent.dwEventFlags = MOUSE_WHEELED;
  return r;
}

INPUT_RECORD focus_gained() {
  INPUT_RECORD r{};
  r.EventType = FOCUS_EVENT;
  r.Event.FocusEvent.bSetFocus = TRUE;
  return r;
}

void say(const std::string& text) {
  const HANDLE h =
      CreateFileW(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\r\n";
  DWORD done = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
  CloseHandle(h);
}

// How a round of keys came out.
enum class outcome { read, ended, unread };

// Puts `keys` into `input` and waits until none of them is left unread,
// or the program `program` has ended, or `until` (a tick count) has passed;
// `left` is then the count of events left unread.
outcome press_round(HANDLE input, HANDLE program, const std::vector<INPUT_RECORD>& keys,
                    ULONGLONG until, DWORD& left) {
  DWORD written = 0;
  left = static_cast<DWORD>(keys.size());
  if (!WriteConsoleInputW(input, keys.data(), static_cast<DWORD>(keys.size()), &written))
    return outcome::unread;
  for (;;) {
    if (!GetNumberOfConsoleInputEvents(input, &left)) return outcome::unread;
    if (left == 0) return outcome::read;
    // The program's end is looked at after the count, so that one that
    // ended once it had read them all counts as having read them.
    if (WaitForSingleObject(program, 0) == WAIT_OBJECT_0) return outcome::ended;
    if (GetTickCount64() >= until) return outcome::unread;
    Sleep(5);
  }
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  report = argv[2];
  const DWORD pid = process_named(argv[1]);
  const HANDLE program = pid == 0 ? nullptr : OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (program == nullptr) {
    say("no process");
    return 2;
  }
  FreeConsole();
  if (!AttachConsole(pid)) {
    say("no console");
    return 2;
  }
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) {
    FreeConsole();
    say("no input");
    return 2;
  }
  std::vector<INPUT_RECORD> keys{
      key(true, VK_SHIFT, 0, SHIFT_PRESSED),       key(false, VK_SHIFT, 0, 0),
      key(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED), key(false, VK_CONTROL, 0, 0),
      key(true, VK_MENU, 0, LEFT_ALT_PRESSED),     key(false, VK_MENU, 0, 0),
      key(true, VK_MENU, 0, LEFT_ALT_PRESSED),     key(true, VK_TAB, L'\t', LEFT_ALT_PRESSED),
      key(false, VK_TAB, L'\t', LEFT_ALT_PRESSED), key(false, VK_MENU, 0, 0),
  };
  keys.push_back(wheel_forward());
  keys.push_back(focus_gained());
  // Ample for a loaded machine; the test waits longer for the report.
  const ULONGLONG until = GetTickCount64() + 300000;
  DWORD left = 0;
  outcome o = press_round(input, program, keys, until, left);
  if (o == outcome::read) o = press_round(input, program, keys, until, left);
  CloseHandle(input);
  FreeConsole();
  switch (o) {
    case outcome::read:
      say("read");
      break;
    case outcome::ended:
      say("ended, " + std::to_string(left) + " unread");
      break;
    case outcome::unread:
      say("unread: " + std::to_string(left));
      break;
  }
  return 0;
}
