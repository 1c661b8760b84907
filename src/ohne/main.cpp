// tepa.exe: writes the twelve month calendars of a year, without public
// holidays, beside its own program file.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/boundary.h"
#include "host/dos_fs.h"
#include "host/terminal_session.h"
#include "host/text_out.h"
#include "host/write_setup.h"
#include "ohne/arguments.h"
#include "ohne/ohne.h"
#include "screen/console.h"
#include "text/cp437.h"
#include "text/key_decoder.h"

namespace {

// The program's one terminal session, over this build's host.
terminal_session& session() {
  static terminal_session s(host_terminal());
  return s;
}

// Gives the terminal back when the program ends by exit() without having
// done so; the session's finish does nothing the second time.
void finish_session() { session().finish(); }

}  // namespace

// Answers --help and --version (and the host's own help switch) on
// standard output and refuses an option it does not know on standard
// error, without taking the terminal; with any other arguments, or none,
// takes the terminal, points the console's keys and plain output at it,
// runs the dialogue and gives the terminal back. Returns the answer's
// status (see answer_request) or the run's (see program_status) as the exit
// status; a signal that ends the run ends the process as that signal
// instead, and an exception that escapes ends it with the terminal given
// back, a line on standard error and status 3.
int main(int argc, char** argv) {
  prepare_file_writes();
  return run_guarded(
      "tepa.exe",
      [&] {
        std::string unknown;
        const program_request request = read_arguments(argc, argv, host_option_mark(), unknown);
        if (request != program_request::dialogue) {
          return answer_request(request, host_help_switch(), unknown);
        }

        console_reset();
        const char* no_colour = std::getenv("NO_COLOR");
        session().start(con, escape_delay_from(std::getenv("ESCDELAY")),
                        !(no_colour && *no_colour));
        std::atexit(finish_session);
        con.attr = session().start_attribute();
        con_hooks.read_key = [] { return session().read_key(); };
        if (!session().owns_stdout()) {
          con_hooks.plain_out = [](const char* text, std::size_t n) {
            session().plain_out(cp437_stream_text(std::string_view(text, n)));
          };
          con_hooks.plain_into_model = session().mirrors_stdout();
        }

        const int status = program_main(host_dos());

        finish_session();
        return status;
      },
      finish_session, stderr);
}
