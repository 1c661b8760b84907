// tepa-pdf's host on Windows: paths, arguments and console text in
// UTF-16 through the wide calls (UTF-8 on the side of the shared code),
// lines into a file or a pipe in the console's output code page.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "host/console_pages.h"
#include "host/pdf_host.h"
#include "host/read_whole.h"
#include "host/standard_text.h"
#include "host/windows/console_text.h"
#include "host/windows/device_names.h"
#include "host/windows/key_event.h"
#include "host/windows/look_win.h"
#include "host/windows/wide_text.h"
#include "text/key_wait.h"

namespace {

// Writes `line` and CR LF to the standard handle `which` through the shared
// standard output (text_out.h: to a console as its characters, so that
// every character shows whatever the console's code page, to a file or pipe
// in the console's output code page, as cmd's own commands write), which
// records a line standard output lost.
void put_line(DWORD which, std::string_view line) {
  const std::string text = std::string(line) + "\n";
  if (which == STD_OUTPUT_HANDLE)
    standard_text().put(text);
  else
    standard_text().message(text);
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Why a look at a file, its opening or a read failed, from `error`.
read_result result_of_error(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return read_result::missing;
    case ERROR_ACCESS_DENIED:
      return read_result::no_permission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return read_result::in_use;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
      return read_result::read_error;
    default:
      return read_result::unreadable;
  }
}

// What an open handle is, as far as reading it goes: ok for a file on a
// disk; a folder; anything else (a console, port or pipe a link led to) is
// no file.
read_result kind_of(HANDLE h) {
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_PIPE) return read_result::not_a_file;
  if (type != FILE_TYPE_DISK) return read_result::device;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return read_result::unreadable;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? read_result::folder : read_result::ok;
}

// Whether `path` is in the namespace of named pipes ("\\.\pipe\...").
bool names_a_pipe(std::string_view path) {
  if (path.size() < 9) return false;
  for (std::size_t k = 0; k < 9; k++) {
    const char c = path[k], want = "\\\\.\\pipe\\"[k];
    const bool separator = want == '\\';
    if (separator ? c != '\\' && c != '/' : (c | 0x20) != want) return false;
  }
  return true;
}

}  // namespace

read_result read_file(const std::string& path, std::string& contents) {
  contents.clear();
  // A device is known by its name; the system would open it as a file.
  if (names_a_device(path))
    return names_a_pipe(path) ? read_result::not_a_file : read_result::device;
  const std::wstring wide = wide_from_utf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return result_of_error(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return read_result::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return read_result::device;
  // What a link leads to is asked of a handle that may read attributes
  // only, which opens no device for reading; the file is read through the
  // same file object, reopened for reading, so nothing can take its place
  // in between.
  const HANDLE probe = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return result_of_error(GetLastError());
  read_result result = kind_of(probe);
  HANDLE h = INVALID_HANDLE_VALUE;
  if (result == read_result::ok) {
    h = ReOpenFile(probe, GENERIC_READ, share_all, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) result = result_of_error(GetLastError());
  }
  CloseHandle(probe);
  if (result != read_result::ok) return result;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) result = result_of_error(GetLastError());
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
    // The read that failed left its cause (a range another program locked).
    if (result == read_result::unreadable) result = result_of_error(GetLastError());
  }
  CloseHandle(h);
  return result;
}

std::vector<std::string> folder_entries(const std::string& folder) {
  return names_in_folder(folder);
}

bool names_a_folder(const std::string& path) {
  if (names_a_device(path)) return false;
  const DWORD attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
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

namespace {

// The program's own console window once begin_console_run found one, and
// how far its lines filled it; no rows otherwise.
console_page own_window;

// Whether this process's console was made for it alone (a double-click, or
// files dropped onto the program's icon): then it lists no other process,
// and it closes when the program ends.
bool console_is_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

// Writes `prompt` at the cursor, without a line end, and waits for a key
// pressed on the console that types or is a key of its own (key_wait.h):
// Shift, Ctrl or Alt alone, and Alt+Tab, leave it waiting. With `clear`,
// the prompt's row is blank again afterwards and the cursor at its start.
// Does nothing when standard input or output is no console.
void wait_for_key(std::string_view prompt, bool clear) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode) || !GetConsoleMode(output, &mode)) return;
  const std::wstring shown = wide_from_utf8(std::string(prompt));
  DWORD written = 0;
  WriteConsoleW(output, shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
    if (record.EventType != KEY_EVENT) continue;
    if (ends_key_wait(key_event_of(record.Event.KeyEvent))) break;
  }
  if (!clear) return;
  const std::wstring blank = L"\r" + std::wstring(shown.size(), L' ') + L"\r";
  WriteConsoleW(output, blank.data(), static_cast<DWORD>(blank.size()), &written, nullptr);
}

// Writes `line` to the standard handle `which`, first waiting for a key
// where it would scroll a line of the program's own window out of sight
// before it was read.
void show_line(DWORD which, std::string_view line) {
  DWORD mode = 0;
  if (own_window.rows > 0 && GetConsoleMode(GetStdHandle(which), &mode) &&
      wait_before(own_window, line))
    wait_for_key("Weiter mit beliebiger Taste", true);
  put_line(which, line);
}

}  // namespace

void print_line(std::string_view line) { show_line(STD_OUTPUT_HANDLE, line); }

void print_message(std::string_view line) { show_line(STD_ERROR_HANDLE, line); }

// The window's rows are those it shows, its columns those of its buffer,
// where the console wraps a line.
void begin_console_run(std::string_view title) {
  if (!console_is_own()) return;
  SetConsoleTitleW(wide_from_utf8(std::string(title)).c_str());
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return;
  own_window.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  own_window.columns = info.dwSize.X;
}

// The prompt stands on the cursor's row with no line end, so that it never
// scrolls a line away itself.
void wait_before_closing() {
  if (console_is_own()) wait_for_key("Weiter mit beliebiger Taste", false);
}
