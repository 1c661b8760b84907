#include "host/write_setup.h"

#include <csignal>

// Windows has neither signal: the macros are not defined there.
void prepare_file_writes() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}
