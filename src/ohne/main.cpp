// tepa.exe: writes the twelve month calendars of a year, without public
// holidays, beside its own program file.

#include "host/dos_fs.h"
#include "host/terminal.h"
#include "ohne/ohne.h"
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
  return status;
}
