// Text for standard output on POSIX: UTF-8 as it is, written with write(2).
#include <unistd.h>

#include "host/posix/eintr.h"
#include "host/text_out.h"

std::string_view host_help_switch() { return {}; }

// write(2) on descriptor 1 until every byte is taken: a pipe or a terminal
// may take a part at a time. A failure (no descriptor 1, a closed pipe,
// whose SIGPIPE the program ignores, a full disk) ends it.
bool write_text_out(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n =
        retry_on_eintr([&] { return ::write(STDOUT_FILENO, text.data(), text.size()); });
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
