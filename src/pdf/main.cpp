// tepa-pdf: makes each month file a PDF ready to print, two A4 pages a
// month.
#include "pdf/ablauf.h"
#include "pdf/host.h"
#include "platform/program_end.h"

int main(int argc, char** argv) {
  const int status = tepa_pdf(argumente(argc, argv));
  ende_abwarten();
  program_end(status);
}
