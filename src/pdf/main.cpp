// tepa-pdf: makes each month file a PDF ready to print, two A4 pages a
// month.
#include "host/pdf_host.h"
#include "pdf/run.h"

int main(int argc, char** argv) {
  const int status = tepa_pdf(program_arguments(argc, argv));
  wait_before_closing();
  return status;
}
