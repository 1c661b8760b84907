#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/posix/signals.h"
#include "platform/renderer.h"

namespace {

// How long a pipe's reader gets to take what was written before the screen
// is painted over its copy, and the moment it gets after that to write it.
constexpr auto pipe_drain_limit = std::chrono::milliseconds(300);
constexpr int pipe_write_grace_ms = 20;
// How often a process in the background looks whether it is in the
// foreground again (the shell's fg also sends SIGCONT).
constexpr int background_look_ms = 200;

struct terminal_state {
  bool started = false;
  bool finished = false;
  int tty = -1;            // the controlling terminal, for drawing; -1 when none
  bool stdin_tty = false;  // standard input is a terminal
  bool raw = false;        // standard input is in raw mode now
  termios found{};         // its modes as found
  render_options opt;
  std::optional<console_model> shown;  // what the terminal shows; none: draw it all
  render_pen pen;                      // its cursor and colour after the last draw
  int bells_sounded = 0;               // the model's bell count at the last draw
  key_decoder keys;
  bool input_ended = false;
  int escape_delay_ms = default_escape_delay_ms;
  bool given_back = false;  // the terminal has been given back (or never taken)
  bool reclaim = false;     // take the terminal again once in the foreground
  bool mirror = false;      // plain output goes to a pipe and into the model
  bool out_socket = false;  // that pipe is a socket
  bool piped = false;       // plain output went into the pipe since the last draw
  std::string plain;        // plain output not yet written to standard output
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

// Whether this process may use the terminal: its group is the terminal's
// foreground group. Without a terminal there is nothing to keep away from.
bool in_foreground() {
  const int fd = term.tty >= 0 ? term.tty : term.stdin_tty ? STDIN_FILENO : -1;
  if (fd < 0) return true;
  const pid_t fg = tcgetpgrp(fd);
  return fg < 0 || fg == getpgrp();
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
  term.pen = render_pen{};
  leave_raw();
  term.given_back = true;
}

// Takes the terminal again after a stop or a start in the background: raw
// mode, the size, and the whole screen to be drawn.
void take_terminal() {
  if (!term.reclaim) return;
  term.reclaim = false;
  enter_raw();
  read_size();
  term.shown.reset();
}

// Waits until the pipe's reader has taken what was written into the pipe
// (bounded), so that its copy on the terminal comes before the screen. A
// pipe tells its unread bytes on either end; a socket tells its unsent ones.
void let_pipe_drain() {
  const auto deadline = std::chrono::steady_clock::now() + pipe_drain_limit;
  const unsigned long unread_request = term.out_socket ? TIOCOUTQ : FIONREAD;
  for (;;) {
    int unread = 0;
    if (ioctl(STDOUT_FILENO, unread_request, &unread) != 0 || unread <= 0) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    poll(nullptr, 0, 5);
  }
  poll(nullptr, 0, pipe_write_grace_ms);
}

// Writes the plain output gathered since the last key wait. Gathering it
// gives a whole screen's texts one write; nobody waits for them before the
// program waits for a key or ends. Errors are ignored: a full disk or a
// closed pipe must not stop the program's dialogue.
void flush_plain() {
  if (term.plain.empty()) return;
  write_all(STDOUT_FILENO, term.plain);
  term.plain.clear();
  if (term.mirror) term.piped = true;
}

void draw(const console_model& m) {
  if (term.tty < 0) return;
  if (term.piped) {
    // The pipe's reader wrote the texts onto the terminal where it stood:
    // paint everything over its copy.
    let_pipe_drain();
    term.piped = false;
    term.shown.reset();
  }
  if (follow_cursor(term.opt, m)) term.shown.reset();
  term.given_back = false;
  int bells = m.bells >= term.bells_sounded ? m.bells - term.bells_sounded : m.bells;
  std::string out = render_frame(term.shown ? &*term.shown : nullptr, m, term.opt, bells, term.pen);
  write_all(term.tty, out);
  term.shown = m;
  term.bells_sounded = m.bells;
}

// Ends the program by a fatal signal, the terminal given back first unless
// it is already or the process is in the background, where it must not
// touch it.
[[noreturn]] void end_by(int sig, const console_model& m) {
  flush_plain();
  term.finished = true;
  if (!term.given_back && in_foreground()) give_back(m);
  signals_restore();
  signals_reraise(sig);
}

// Acts on the signals recorded since the last look. A fatal one comes first,
// also when it arrived while the process was stopped.
void act_on_signals(const console_model& m) {
  if (int sig = signals_fatal()) end_by(sig, m);
  if (signals_take_suspend()) {
    if (!term.given_back && in_foreground()) give_back(m);
    signals_stop();
    // Continued: a `kill` sends its signal first and then SIGCONT.
    if (int sig = signals_fatal()) end_by(sig, m);
    term.reclaim = true;
  }
  if (signals_take_resume()) {
    // Stopped and continued from outside: the shell may have reset the modes.
    term.reclaim = true;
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
  term.escape_delay_ms = escape_delay_from(std::getenv("ESCDELAY"));
  const char* no_colour = std::getenv("NO_COLOR");
  term.opt.colour = !(no_colour && *no_colour);
  // A standard stream that is closed is held by /dev/null, so that no
  // descriptor opened later (the terminal, a month file) takes its place; a
  // closed standard input is the end of input.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
    if (fd == STDIN_FILENO) end_input();
  }
  term.stdin_tty = isatty(STDIN_FILENO) == 1;
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty >= 0) {
    term.tty = fcntl(tty, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(tty);
  }
  struct stat out {};
  term.mirror = term.tty >= 0 && fstat(STDOUT_FILENO, &out) == 0 &&
                (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
  term.out_socket = term.mirror && S_ISSOCK(out.st_mode);
  read_size();
  signals_install();
  std::atexit(finish_at_exit);
  term.given_back = true;
  if (in_foreground()) {
    enter_raw();
    term.given_back = false;
    if (term.tty >= 0) write_all(term.tty, render_clear());
  } else {
    // Started in the background: the terminal is taken once the shell puts
    // the program in the foreground.
    term.reclaim = true;
  }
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

bool terminal_mirrors_stdout() { return term.mirror; }

void terminal_present(const console_model& m) {
  if (!active()) return;
  flush_plain();
  act_on_signals(m);
  if (!in_foreground()) return;
  take_terminal();
  draw(m);
}

void terminal_finish(const console_model& m) {
  if (!active()) return;
  terminal_present(m);
  term.finished = true;
  if (!term.given_back && in_foreground()) give_back(m);
  signals_restore();
  // A signal that came while the terminal was given back was only recorded;
  // from here on the default actions act by themselves.
  if (int sig = signals_fatal()) signals_reraise(sig);
}

int terminal_read_key() {
  for (;;) {
    // Drawn before every wait, and again after a resize or a resume.
    if (active()) terminal_present(con);
    if (term.keys.ready()) return term.keys.take();
    if (term.input_ended) return -1;

    // In the background a terminal is not read (that would stop the
    // process); only signals and a return to the foreground are awaited.
    const bool read_input = !term.stdin_tty || in_foreground();
    pollfd fds[2] = {{signals_wake_fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int wait_ms = !read_input           ? background_look_ms
                  : term.keys.waiting() ? term.escape_delay_ms
                                        : -1;
    int r = poll(fds, read_input ? 2 : 1, wait_ms);
    if (r < 0) {
      if (errno != EINTR && errno != EAGAIN) end_input();
      continue;
    }
    if (fds[0].revents != 0) signals_drain();
    if (!read_input) continue;
    if (r == 0) {
      term.keys.timeout();
      continue;
    }
    if (fds[1].revents & POLLNVAL) {
      end_input();
    } else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      // One byte at a time: what follows the key being decoded stays in the
      // terminal's queue for whoever reads after this program.
      unsigned char b = 0;
      ssize_t n = read(STDIN_FILENO, &b, 1);
      if (n > 0) {
        term.keys.add(b);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_input();
      }
    }
  }
}

void terminal_plain_out(const char* text, std::size_t n) {
  term.plain += cp437_stream_text(std::string_view(text, n));
  // Before the terminal is taken, or after it is given back, nothing waits
  // for a key that would write it.
  if (!active()) flush_plain();
}
