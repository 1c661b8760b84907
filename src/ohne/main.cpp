// tepa.exe: writes the twelve month calendars of a year, without public
// holidays, beside its own program file.

#include <cstdlib>

#include "ohne/ohne.h"
#include "platform/dos_fs.h"
#include "platform/terminal.h"
#include "screen/console.h"

int main() {
  console_reset();
  terminal_start(con);
  con.attr = terminal_start_attribute();
  con_hooks.read_key = terminal_read_key;
  if (!terminal_owns_stdout()) {
    con_hooks.plain_out = terminal_plain_out;
    con_hooks.plain_into_model = terminal_mirrors_stdout();
  }

  const int status = ohne_main(host_dos());

  terminal_finish();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's leak check runs on the normal way out.
  return status;
#else
  // Nothing is left to do: the terminal is given back, every file is closed
  // and no output waits in a buffer. The destructors of the run's tables
  // would only free memory the system takes back anyway, and their code,
  // and the library's, would first have to be paged in.
  std::_Exit(status);
#endif
}
