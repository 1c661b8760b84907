// tepa.exe: writes the twelve month calendars of a year, without public
// holidays, beside its own program file.

#include <cstdio>

#include "host/boundary.h"
#include "host/dos_fs.h"
#include "host/terminal.h"
#include "host/write_setup.h"
#include "ohne/ohne.h"
#include "screen/console.h"

// Takes the terminal, points the console's keys and plain output at it, runs
// the dialogue and gives the terminal back. Returns the run's status (see
// program_status) as the exit status; a signal that ends the run ends the
// process as that signal instead, and an exception that escapes the run ends
// it with the terminal given back, a line on standard error and status 3.
int main() {
  prepare_file_writes();
  return run_guarded(
      "tepa.exe",
      [] {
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
