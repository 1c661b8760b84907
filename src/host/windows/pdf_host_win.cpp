// tepa-pdf's host on Windows: paths, arguments and console text in
// UTF-16 through the wide calls, files and pipes in UTF-8.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "host/pdf_host.h"
#include "host/read_whole.h"
#include "host/windows/device_names.h"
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

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How a failed look at a file ends: nothing there, or not readable.
read_result result_of_error(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                 error == ERROR_INVALID_NAME
             ? read_result::missing
             : read_result::unreadable;
}

// What an open handle is, as far as reading it goes: ok for a file on a
// disk; a folder; anything else (a console, port or pipe a link led to) is
// no file.
read_result kind_of(HANDLE h) {
  if (GetFileType(h) != FILE_TYPE_DISK) return read_result::not_a_file;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return read_result::unreadable;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? read_result::folder : read_result::ok;
}

}  // namespace

read_result read_file(const std::string& path, std::string& contents) {
  contents.clear();
  // A device is known by its name; the system would open it as a file.
  if (names_a_device(path)) return read_result::not_a_file;
  const std::wstring wide = wide_from_utf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return result_of_error(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return read_result::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return read_result::not_a_file;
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
  if (!GetFileSizeEx(h, &size)) result = read_result::unreadable;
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
