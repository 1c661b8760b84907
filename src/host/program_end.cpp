#include "host/program_end.h"

#include <cstdlib>

void program_end(int status) {
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#else
  std::_Exit(status);
#endif
}
