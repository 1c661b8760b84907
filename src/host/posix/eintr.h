// A system call interrupted by a signal before it did anything fails with
// EINTR; the POSIX layer's reads and writes simply make it again.
#pragma once

#include <cerrno>

// Calls `call` until it returns something other than -1 with errno EINTR;
// returns what it returned last, with errno as that call left it.
template <typename Call>
auto retry_on_eintr(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}
