// What tepa-pdf needs of its host: its arguments, the files it reads and
// the folder it lists, its two output streams, and the end of a run. Paths
// and texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest file tepa-pdf reads: a month file is a few KB, 64 MB is far
// beyond any of them.
constexpr std::size_t largest_file = 64u << 20;

// How reading a file went: read whole, nothing there, a folder, a device
// (a terminal, a disk, Windows's CON, NUL, COM1 ...), some other thing that
// is no regular file (a FIFO, a socket), larger than largest_file; or it
// could not be read: no right to read it (or to pass a folder on its way),
// another program holds it open without sharing it, the medium failed to
// give its bytes, or some other failure of the host.
enum class read_result {
  ok,
  missing,
  folder,
  device,
  not_a_file,
  too_large,
  no_permission,
  in_use,
  read_error,
  unreadable
};

// Reads the regular file at `path` (a link to one counts as one) into
// `contents` and returns read_result::ok. Anything other than a regular
// file is refused without being opened for reading, so that no FIFO or
// device can block the run or act on being opened; so is a file larger
// than largest_file. On every other answer `contents` is empty.
read_result read_file(const std::string& path, std::string& contents);

// The names of the entries in `folder` (empty: the working folder), in the
// order the host lists them; empty when it cannot be listed.
std::vector<std::string> folder_entries(const std::string& folder);

// Whether `path` names a folder (or a link to one); never true for a
// device, which is not looked at.
bool names_a_folder(const std::string& path);

// The characters that separate a path's folders from its name ("/" on
// POSIX; "\\", "/" and a drive's ":" on Windows).
std::string_view path_separators();

// The program's arguments without its own name, as UTF-8.
std::vector<std::string> program_arguments(int argc, char** argv);

// Writes `line` and a line end to standard output, or to standard error,
// at once, through the shared standard output (standard_text.h), which
// records a line standard output lost; the end of the run says so. A
// failed write to standard error is not reported: there is no place left
// to report it.
void print_line(std::string_view line);
void print_message(std::string_view line);

// The start of a run. Where the program's console window was made for it
// alone (on Windows: a double-click, or files dropped onto its icon), gives
// the window `title` and from then on has it wait for a key ("Weiter mit
// beliebiger Taste") before a line printed would scroll a line not yet
// seen out of it (console_pages.h); elsewhere does nothing.
void begin_console_run(std::string_view title);

// The end of a run. Where the program's console window closes when it ends
// (on Windows, when it was opened for it alone: a double-click or files
// dropped onto its icon), asks for a key and waits for it, so that the user
// can read what the run printed; elsewhere does nothing.
void wait_before_closing();
