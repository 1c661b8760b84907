// Presses keys in the console window of a running program, as a user at
// that window would, including keys a terminal cannot send alone:
//
//   press_keys NAME modifiers|x REPORT
//
// Finds the running process whose program file is NAME, attaches to its
// console and puts into the console's input either Shift, Ctrl and Alt
// each pressed and released alone and then Alt+Tab (modifiers), or the
// key "x" pressed and released (x). With modifiers it waits until the
// program has read every one of those events and then writes "read" into
// the file REPORT: a program that waits for a key that types has read them
// all and still waits, where one that ended on the first of them has left
// the rest unread (and REPORT is not written; a minute at most). With x it
// writes "pressed" just before it presses. Exits 0, or 2 when the process or its console cannot
// be found.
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

void say(const std::string& text) {
  const HANDLE h =
      CreateFileW(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\r\n";
  DWORD done = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
  CloseHandle(h);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 4) return 2;
  const std::wstring which = argv[2];
  report = argv[3];
  const DWORD pid = process_named(argv[1]);
  if (pid == 0) {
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
  const std::vector<INPUT_RECORD> keys =
      which == L"x" ? std::vector<INPUT_RECORD>{key(true, 'X', L'x', 0), key(false, 'X', L'x', 0)}
                    : std::vector<INPUT_RECORD>{
                          key(true, VK_SHIFT, 0, SHIFT_PRESSED),
                          key(false, VK_SHIFT, 0, 0),
                          key(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED),
                          key(false, VK_CONTROL, 0, 0),
                          key(true, VK_MENU, 0, LEFT_ALT_PRESSED),
                          key(false, VK_MENU, 0, 0),
                          key(true, VK_MENU, 0, LEFT_ALT_PRESSED),
                          key(true, VK_TAB, L'\t', LEFT_ALT_PRESSED),
                          key(false, VK_TAB, L'\t', LEFT_ALT_PRESSED),
                          key(false, VK_MENU, 0, 0),
                      };
  // The "x" may end the program and with it the console, which ends every
  // process attached to it: its report is written first.
  if (which == L"x") say("pressed");
  DWORD written = 0;
  if (input == INVALID_HANDLE_VALUE ||
      !WriteConsoleInputW(input, keys.data(), static_cast<DWORD>(keys.size()), &written)) {
    say("no input");
    return 2;
  }
  if (which == L"x") return 0;
  const ULONGLONG until = GetTickCount64() + 60000;
  DWORD unread = 1;
  while (GetNumberOfConsoleInputEvents(input, &unread) && unread > 0 && GetTickCount64() < until)
    Sleep(5);
  FreeConsole();
  if (unread == 0) say("read");
  return 0;
}
