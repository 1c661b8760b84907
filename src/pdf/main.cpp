// tepa-pdf: makes each month file a PDF ready to print, two A4 pages a
// month.
#include <cstdio>

#include "host/boundary.h"
#include "host/pdf_host.h"
#include "host/standard_text.h"
#include "host/write_setup.h"
#include "pdf/run.h"

// Runs tepa-pdf on the arguments and returns its status (see tepa_pdf),
// 1 in place of 0 when standard output lost a line, which a line on
// standard error then says. An exception that escapes the run ends it with
// status 3 and a line on standard error, after the lines printed before it. Where the console
// window closes with the program, it waits for a key either way.
int main(int argc, char** argv) {
  prepare_file_writes();
  begin_console_run("Monatskalender als PDF");
  const int status = run_guarded(
      "tepa-pdf",
      [&] { return standard_text().finish("tepa-pdf", tepa_pdf(program_arguments(argc, argv))); },
      [] {}, stderr);
  wait_before_closing();
  return status;
}
