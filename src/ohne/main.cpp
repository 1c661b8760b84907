// tepa.exe: writes the twelve month calendars of a year, without public
// holidays, beside its own program file.

#include <cstdio>

#include "host/boundary.h"
#include "host/dos_fs.h"
#include "host/terminal.h"
#include "host/text_out.h"
#include "host/write_setup.h"
#include "ohne/arguments.h"
#include "ohne/ohne.h"
#include "screen/console.h"

// Answers --help and --version (and the host's own help switch) on
// standard output without taking the terminal; with any other arguments, or
// none, takes the terminal, points the console's keys and plain output at
// it, runs the dialogue and gives the terminal back. Returns the answer's
// status (see answer_request) or the run's (see program_status) as the exit
// status; a signal that ends the run ends the process as that signal
// instead, and an exception that escapes ends it with the terminal given
// back, a line on standard error and status 3.
int main(int argc, char** argv) {
  prepare_file_writes();
  return run_guarded(
      "tepa.exe",
      [&] {
        const program_request request = read_arguments(argc, argv, host_help_switch());
        if (request != program_request::dialogue) {
          return answer_request(request, host_help_switch());
        }

        console_reset();
        terminal_start(con);
        con.attr = terminal_start_attribute();
        con_hooks.read_key = terminal_read_key;
        if (!terminal_owns_stdout()) {
          con_hooks.plain_out = terminal_plain_out;
          con_hooks.plain_into_model = terminal_mirrors_stdout();
        }

        const int status = program_main(host_dos());

        terminal_finish();
        return status;
      },
      terminal_finish, stderr);
}
