// tepa-pdf's host on POSIX: files read with open and read, the folder
// listed with readdir, lines written through the shared standard output.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/pdf_host.h"
#include "host/posix/eintr.h"
#include "host/posix/read_calls.h"
#include "host/read_whole.h"
#include "host/standard_text.h"

namespace {

// What `st` describes, as far as reading it goes: ok for a regular file no
// larger than largest_file.
read_result kind_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return read_result::folder;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return read_result::device;
  if (!S_ISREG(st.st_mode)) return read_result::not_a_file;
  if (static_cast<unsigned long long>(st.st_size) > largest_file) return read_result::too_large;
  return read_result::ok;
}

// Why a look at a file, its opening or a read failed, from `error`.
read_result failure_of(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return read_result::missing;
    case EACCES:
    case EPERM:
      return read_result::no_permission;
    case EIO:
      return read_result::read_error;
    case ETXTBSY:
      return read_result::in_use;
    default:
      return read_result::unreadable;
  }
}

}  // namespace

read_result read_file(const std::string& path, std::string& contents) {
  contents.clear();
  // What stands at the path is looked at before it is opened: opening a
  // device can act on it, and opening a FIFO for reading blocks.
  struct stat st {};
  if (read_calls().stat(path.c_str(), &st) != 0) return failure_of(errno);
  if (const read_result kind = kind_of(st); kind != read_result::ok) return kind;
  // Opened without blocking and looked at again, in case a FIFO or device
  // took the file's place in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure_of(errno);
  read_result result = fstat(fd, &st) == 0 ? kind_of(st) : failure_of(errno);
  if (result == read_result::ok) {
    result = read_whole(
        static_cast<std::size_t>(st.st_size), contents, [fd](char* where, std::size_t n) {
          return static_cast<long long>(retry_on_eintr([&] { return read(fd, where, n); }));
        });
    // The read that failed left its cause.
    if (result == read_result::unreadable) result = failure_of(errno);
  }
  close(fd);
  return result;
}

std::vector<std::string> folder_entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = opendir(path.empty() ? "." : path.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
  closedir(folder);
  return names;
}

bool names_a_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view path_separators() { return "/"; }

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void print_line(std::string_view line) { standard_text().put(std::string(line) + "\n"); }

void print_message(std::string_view line) { standard_text().message(std::string(line) + "\n"); }

void begin_console_run(std::string_view) {}

void wait_before_closing() {}
