// tepa-pdf's host on Windows: paths, arguments and console text in
// UTF-16 through the wide calls, files and pipes in UTF-8.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "host/pdf_host.h"
#include "host/read_whole.h"
#include "host/windows/wide_text.h"

namespace {

// Writes `line` and CR LF to the standard handle `which`: to a console as
// its characters (so that every character shows whatever the console's code
// page), to a file or pipe as UTF-8 bytes. A failure is not reported.
void put_line(DWORD which, std::string_view line) {
  const HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring wide = wide_from_utf8(std::string(line) + "\r\n");
    DWORD written = 0;
    WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string bytes = std::string(line) + "\r\n";
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

}  // namespace

read_result read_file(const std::string& path, std::string& contents) {
  contents.clear();
  const std::wstring wide = wide_from_utf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME)
      return read_result::missing;
    // A device name (CON, NUL, COM1) may have no attributes; opening tells.
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return read_result::folder;
  }
  const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? read_result::missing
                                                                  : read_result::unreadable;
  }
  // A console, printer port or pipe is no file; it is closed unread.
  read_result result = GetFileType(h) == FILE_TYPE_DISK ? read_result::ok : read_result::not_a_file;
  LARGE_INTEGER size{};
  if (result == read_result::ok && !GetFileSizeEx(h, &size)) result = read_result::unreadable;
  if (result == read_result::ok && static_cast<unsigned long long>(size.QuadPart) > largest_file)
    result = read_result::too_large;
  if (result == read_result::ok) {
    result = read_whole(
        static_cast<std::size_t>(size.QuadPart), contents, [h](char* where, std::size_t n) {
          // ReadFile takes a DWORD count: at most 1 GiB at a time.
          DWORD got = 0;
          const DWORD ask = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
          return ReadFile(h, where, ask, &got, nullptr) ? static_cast<long long>(got) : -1LL;
        });
  }
  CloseHandle(h);
  return result;
}

std::vector<std::string> names_in_folder() {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(L"*", &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(utf8_from_wide(found.cFileName));
  while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

std::string_view path_separators() { return "\\/:"; }

// The command line as Windows keeps it, in UTF-16: the narrow argv would
// have lost every character the ANSI code page lacks.
std::vector<std::string> program_arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int k = 1; k < count; k++) args.push_back(utf8_from_wide(wide[k]));
  LocalFree(wide);
  return args;
}

void print_line(std::string_view line) { put_line(STD_OUTPUT_HANDLE, line); }

void print_message(std::string_view line) { put_line(STD_ERROR_HANDLE, line); }

// A console that lists this process alone was made for it (a double-click,
// or files dropped onto the program's icon) and closes when it ends.
void wait_before_closing() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  print_line("Weiter mit beliebiger Taste");
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}
