#include "host/terminal.h"

#include <cstdlib>
#include <string_view>

#include "host/terminal_session.h"
#include "text/cp437.h"
#include "text/key_decoder.h"

namespace {

// The one session of the program, over this build's host, made at first use.
terminal_session& session() {
  static terminal_session s(host_terminal());
  return s;
}

// Gives the terminal back when the program ends by exit() without having
// done so; does nothing after terminal_finish().
void finish_at_exit() { session().finish(); }

}  // namespace

void terminal_start(const screen_image& shown) {
  static bool registered = false;
  const char* no_colour = std::getenv("NO_COLOR");
  session().start(shown, escape_delay_from(std::getenv("ESCDELAY")), !(no_colour && *no_colour));
  if (!registered) std::atexit(finish_at_exit);
  registered = true;
}

unsigned char terminal_start_attribute() { return session().start_attribute(); }

bool terminal_owns_stdout() { return session().owns_stdout(); }

bool terminal_mirrors_stdout() { return session().mirrors_stdout(); }

void terminal_present() { session().present(); }

void terminal_finish() { session().finish(); }

int terminal_read_key() { return session().read_key(); }

void terminal_plain_out(const char* text, std::size_t n) {
  session().plain_out(cp437_stream_text(std::string_view(text, n)));
}
