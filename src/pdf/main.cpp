// tepa-pdf: makes each month file a PDF ready to print, two A4 pages a
// month.
#include <cstdlib>

#include "pdf/ablauf.h"
#include "pdf/host.h"

int main(int argc, char** argv) {
  const int status = tepa_pdf(argumente(argc, argv));
  ende_abwarten();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's leak check runs on the normal way out.
  return status;
#else
  // Every PDF is in place and the lines are written: the destructors left
  // would only free memory, after paging in their code.
  std::_Exit(status);
#endif
}
