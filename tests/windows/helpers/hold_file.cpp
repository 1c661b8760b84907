// Holds a file open the way another program would: a word processor that
// shows it without sharing, or an indexer, virus scanner or sync client that
// opens it with every sharing mode for a moment.
//
//   hold_file PATH all|none input|MS
//
// Opens the existing file PATH for reading, sharing reading, writing and
// deleting (all) or nothing (none), writes "held" and a line end to standard
// output and keeps the file open: until its standard input ends (input), or
// until MS milliseconds after another program first made or renamed a name
// in the file's folder (the program under test beginning its work there).
// It lets go after a minute in any case. Exits 0 once it let go, 2 when the
// arguments are wrong or the file cannot be opened.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr DWORD longest_hold_ms = 60000;

// Writes a line to standard output.
void say(const char* text) {
  const std::string line = std::string(text) + "\r\n";
  DWORD done = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &done,
            nullptr);
}

// Waits until standard input ends or gives a byte, or the longest hold has
// passed.
void wait_for_input() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const ULONGLONG until = GetTickCount64() + longest_hold_ms;
  for (;;) {
    DWORD unread = 0;
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &unread, nullptr) || unread > 0) return;
    if (GetTickCount64() >= until) return;
    Sleep(10);
  }
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 4) return 2;
  const std::wstring path = argv[1], sharing = argv[2], release = argv[3];
  if (sharing != L"all" && sharing != L"none") return 2;
  const DWORD share =
      sharing == L"all" ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    say("cannot open");
    return 2;
  }
  // The folder is watched from before "held" is said, so that no name the
  // program under test makes afterwards is missed.
  std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
  if (folder.empty()) folder = L".";
  HANDLE change = INVALID_HANDLE_VALUE;
  if (release != L"input")
    change = FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  say("held");
  if (release == L"input") {
    wait_for_input();
  } else if (change != INVALID_HANDLE_VALUE) {
    if (WaitForSingleObject(change, longest_hold_ms) == WAIT_OBJECT_0)
      Sleep(static_cast<DWORD>(std::wcstoul(release.c_str(), nullptr, 10)));
    FindCloseChangeNotification(change);
  }
  CloseHandle(h);
  LocalFree(argv);
  return 0;
}
