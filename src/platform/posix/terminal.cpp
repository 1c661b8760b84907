#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/renderer.h"
#include "platform/signals.h"

namespace {

constexpr int default_escape_delay_ms = 50;

struct terminal_state {
  bool started = false;
  bool finished = false;
  int tty = -1;            // the controlling terminal, for drawing; -1 when none
  bool stdin_tty = false;  // standard input is a terminal
  bool raw = false;        // standard input is in raw mode now
  termios found{};         // its modes as found
  render_options opt;
  std::optional<console_model> shown;  // what the terminal shows; none: draw it all
  int bells_sounded = 0;               // the model's bell count at the last draw
  key_decoder keys;
  bool input_ended = false;
  int escape_delay_ms = default_escape_delay_ms;
};

terminal_state term;

// Writes all of s, riding out interruptions and a full non-blocking
// descriptor; gives up on any other error.
void write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = write(fd, s.data(), s.size());
    if (n > 0) {
      s.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

int escape_delay_from_env() {
  const char* s = std::getenv("ESCDELAY");
  if (!s || !*s) return default_escape_delay_ms;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || v > 60000) return default_escape_delay_ms;
  return static_cast<int>(v);
}

// The terminal's size; 80 x 24 when it cannot be told.
void read_size() {
  term.opt.rows = 24;
  term.opt.cols = 80;
  winsize ws{};
  if (term.tty >= 0 && ioctl(term.tty, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    term.opt.rows = ws.ws_row;
    term.opt.cols = ws.ws_col;
  }
}

// Raw mode on standard input: no echo, no line editing, no flow control, CR
// kept as CR; signals from Ctrl-C, Ctrl-Z and Ctrl-\ stay on. The modes as
// found are saved only when leaving cooked mode, so setting raw mode again
// after a stop keeps the original modes to restore.
void enter_raw() {
  if (!term.stdin_tty) return;
  if (!term.raw && tcgetattr(STDIN_FILENO, &term.found) != 0) return;
  termios raw = term.found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;  // reads follow poll(), so a read never waits
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) term.raw = true;
}

void leave_raw() {
  if (!term.raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &term.found);
  term.raw = false;
}

// Gives the terminal back: colours reset, cursor shown at the model's
// cursor (one write), then the modes as found.
void give_back(const console_model& m) {
  if (term.tty >= 0) write_all(term.tty, render_restore(m, term.opt));
  leave_raw();
}

void draw(const console_model& m) {
  if (term.tty < 0) return;
  int bells = m.bells >= term.bells_sounded ? m.bells - term.bells_sounded : m.bells;
  std::string out = render_frame(term.shown ? &*term.shown : nullptr, m, term.opt, bells);
  write_all(term.tty, out);
  term.shown = m;
  term.bells_sounded = m.bells;
}

// Acts on the signals recorded since the last look.
void act_on_signals(const console_model& m) {
  if (int sig = signals_fatal()) {
    term.finished = true;
    give_back(m);
    signals_reraise(sig);
  }
  if (signals_take_suspend()) {
    give_back(m);
    signals_stop();
    // Continued: raw mode again, and the screen may have changed meanwhile.
    enter_raw();
    read_size();
    term.shown.reset();
  }
  if (signals_take_resume()) {
    // Stopped and continued from outside: the shell may have reset the modes.
    enter_raw();
    term.shown.reset();
  }
  if (signals_take_resize()) {
    read_size();
    term.shown.reset();
  }
}

void end_input() {
  term.input_ended = true;
  term.keys.finish();
}

void finish_at_exit() { terminal_finish(con); }

bool active() { return term.started && !term.finished; }

}  // namespace

void terminal_start() {
  if (term.started) return;
  term.started = true;
  term.escape_delay_ms = escape_delay_from_env();
  const char* no_colour = std::getenv("NO_COLOR");
  term.opt.colour = !(no_colour && *no_colour);
  term.stdin_tty = isatty(STDIN_FILENO) == 1;
  term.tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  read_size();
  signals_install();
  enter_raw();
  std::atexit(finish_at_exit);
  if (term.tty >= 0) write_all(term.tty, render_clear());
}

bool terminal_owns_stdout() {
  if (term.tty < 0 || isatty(STDOUT_FILENO) != 1) return false;
  struct stat out {};
  struct stat tty {};
  if (fstat(STDOUT_FILENO, &out) == 0 && fstat(term.tty, &tty) == 0 && out.st_rdev == tty.st_rdev)
    return true;
  // The descriptor from /dev/tty names that alias, not the terminal behind
  // it; a terminal that belongs to our session as its controlling terminal
  // is the same one.
  pid_t sid = tcgetsid(STDOUT_FILENO);
  return sid != -1 && sid == getsid(0);
}

void terminal_present(const console_model& m) {
  if (!active()) return;
  act_on_signals(m);
  draw(m);
}

void terminal_finish(const console_model& m) {
  if (!active()) return;
  act_on_signals(m);
  draw(m);
  term.finished = true;
  give_back(m);
  signals_restore();
}

int terminal_read_key() {
  for (;;) {
    // Drawn before every wait, and again after a resize or a resume.
    if (active()) terminal_present(con);
    if (term.keys.ready()) return term.keys.take();
    if (term.input_ended) return -1;

    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_wake_fd(), POLLIN, 0}};
    int wait_ms = term.keys.waiting() ? term.escape_delay_ms : -1;
    int r = poll(fds, 2, wait_ms);
    if (r < 0) {
      if (errno != EINTR && errno != EAGAIN) end_input();
      continue;
    }
    if (r == 0) {
      term.keys.timeout();
      continue;
    }
    if (fds[1].revents != 0) signals_drain();
    if (fds[0].revents & POLLNVAL) {
      end_input();
    } else if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char buf[256];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        for (ssize_t k = 0; k < n; ++k) term.keys.add(buf[k]);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_input();
      }
    }
  }
}

void terminal_plain_out(const char* text, std::size_t n) {
  // Errors are ignored: a full disk or a closed pipe must not stop the
  // program's dialogue.
  write_all(STDOUT_FILENO, cp437_stream_text(std::string_view(text, n)));
}
