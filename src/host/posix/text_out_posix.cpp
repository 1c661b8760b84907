// Text for the standard streams on POSIX: UTF-8 as it is, written with
// write(2).
#include <unistd.h>

#include "host/posix/eintr.h"
#include "host/text_out.h"

namespace {

// write(2) on descriptor `fd` until every byte is taken: a pipe or a
// terminal may take a part at a time. A failure (no such descriptor, a
// closed pipe, whose SIGPIPE the program ignores, a full disk) ends it.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = retry_on_eintr([&] { return ::write(fd, text.data(), text.size()); });
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string_view host_help_switch() { return {}; }

char host_option_mark() { return 0; }

bool write_text_out(std::string_view text) { return write_all(STDOUT_FILENO, text); }

bool write_text_err(std::string_view text) { return write_all(STDERR_FILENO, text); }
