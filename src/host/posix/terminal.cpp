// The terminal session's primitives on POSIX: the controlling terminal
// (/dev/tty) drawn on with ECMA-48 bytes, raw mode on standard input through
// termios, the signals recorded by their handlers, and job control.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/posix/eintr.h"
#include "host/posix/signals.h"
#include "host/posix/terminfo.h"
#include "host/terminal_session.h"
#include "text/renderer.h"

namespace {

// How long a pipe's reader gets to take what was written before the screen
// is painted over its copy, and the moment it gets after that to write it.
constexpr auto pipe_drain_limit = std::chrono::milliseconds(300);
constexpr int pipe_write_grace_ms = 20;

// Writes all of s to fd, riding out interruptions and waiting while a
// descriptor that another program shares in non-blocking mode is full.
// Gives up at any other error or a write that takes nothing; what was
// written stays written.
void write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = retry_on_eintr([&] { return write(fd, s.data(), s.size()); });
    if (n > 0) {
      s.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (retry_on_eintr([&] { return poll(&p, 1, -1); }) < 0) return;
    } else {
      return;
    }
  }
}

class posix_terminal final : public terminal_host {
 public:
  // Holds closed standard streams with /dev/null, finds the controlling
  // terminal and installs the signal handlers.
  bool open() override {
    bool input = true;
    // A standard stream that is closed is held by /dev/null, so that no
    // descriptor opened later (the terminal, a month file) takes its place;
    // a closed standard input is the end of input.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
      if (fcntl(fd, F_GETFD) != -1) continue;
      const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        ::close(null);
      }
      if (fd == STDIN_FILENO) input = false;
    }
    stdin_tty_ = isatty(STDIN_FILENO) == 1;
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty >= 0) {
      tty_ = fcntl(tty, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      ::close(tty);
    }
    struct stat out {};
    pipe_ = tty_ >= 0 && fstat(STDOUT_FILENO, &out) == 0 &&
            (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
    out_socket_ = pipe_ && S_ISSOCK(out.st_mode);
    addresses_cursor_ = tty_ < 0 || term_addresses_cursor(std::getenv("TERM"), terminfo_dirs());
    signals_install();
    return input;
  }

  // The signals' handlers as they were before open().
  void close() override { signals_restore(); }

  // The handlers put back, then the signal raised again at its default.
  [[noreturn]] void end(int sig) override {
    signals_restore();
    signals_reraise(sig);
  }

  bool can_draw() override { return tty_ >= 0; }

  // Standard output is a terminal, and the one drawn on: the same device.
  bool owns_stdout() override {
    if (tty_ < 0 || isatty(STDOUT_FILENO) != 1) return false;
    struct stat out {};
    struct stat tty {};
    if (fstat(STDOUT_FILENO, &out) == 0 && fstat(tty_, &tty) == 0 && out.st_rdev == tty.st_rdev)
      return true;
    // The descriptor from /dev/tty names that alias, not the terminal behind
    // it; a terminal that belongs to our session as its controlling terminal
    // is the same one.
    pid_t sid = tcgetsid(STDOUT_FILENO);
    return sid != -1 && sid == getsid(0);
  }

  bool pipes_stdout() override { return pipe_; }

  bool addresses_cursor() override { return addresses_cursor_; }

  // A terminal's own colours cannot be read back.
  unsigned char start_attribute() override { return 7; }

  // This process's group is the terminal's foreground group. Without a
  // terminal there is nothing to keep away from.
  bool in_foreground() override {
    const int fd = tty_ >= 0 ? tty_ : stdin_tty_ ? STDIN_FILENO : -1;
    if (fd < 0) return true;
    const pid_t fg = tcgetpgrp(fd);
    return fg < 0 || fg == getpgrp();
  }

  bool may_read_input() override { return !stdin_tty_ || in_foreground(); }

  // Raw mode on standard input: no echo, no line editing, no flow control,
  // CR kept as CR; signals from Ctrl-C, Ctrl-Z and Ctrl-\ stay on. The modes
  // as found are saved only when leaving cooked mode, so setting raw mode
  // again after a stop keeps the original modes to restore.
  void take_keyboard() override {
    if (!stdin_tty_) return;
    if (!raw_ && tcgetattr(STDIN_FILENO, &found_) != 0) return;
    termios raw = found_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;  // reads follow poll(), so a read never waits
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_ = true;
  }

  // The modes as found, when raw mode was set.
  void release_keyboard() override {
    if (!raw_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &found_);
    raw_ = false;
  }

  // 80 x 24 when it cannot be told.
  view_area size() override {
    winsize ws{};
    if (tty_ >= 0 && ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      return {ws.ws_row, ws.ws_col};
    return {24, 80};
  }

  void clear() override {
    write_all(tty_, render_clear());
    pen_ = render_pen{};
  }

  void draw(const screen_image* shown, const screen_image& next, const render_options& view,
            int bells) override {
    write_all(tty_, render_frame(shown, next, view, bells, pen_));
  }

  void restore(const screen_image& m, const render_options& view) override {
    write_all(tty_, render_restore(m, view));
    pen_ = render_pen{};
  }

  void write_terminal(std::string_view text) override { write_all(tty_, text); }

  void write_plain(std::string_view bytes) override { write_all(STDOUT_FILENO, bytes); }

  // A pipe tells its unread bytes on either end; a socket tells its unsent
  // ones.
  void let_pipe_drain() override {
    const auto deadline = std::chrono::steady_clock::now() + pipe_drain_limit;
    const unsigned long unread_request = out_socket_ ? TIOCOUTQ : FIONREAD;
    for (;;) {
      int unread = 0;
      if (ioctl(STDOUT_FILENO, unread_request, &unread) != 0 || unread <= 0) break;
      if (std::chrono::steady_clock::now() >= deadline) break;
      poll(nullptr, 0, 5);
    }
    poll(nullptr, 0, pipe_write_grace_ms);
  }

  // What the signal handlers recorded; the ending signal stays recorded.
  terminal_events events() override {
    terminal_events e;
    e.ending = signals_fatal();
    e.stop = signals_take_suspend();
    e.resume = signals_take_resume();
    e.resize = signals_take_resize();
    return e;
  }

  void stop() override { signals_stop(); }

  // One poll() of the signals' wake descriptor and, when reading, standard
  // input. A signal that interrupts it, or the read after it, is not waited
  // out but returned as a wake, so that the session acts on the signal
  // first; a recorded signal is taken before input that came with it.
  host_input wait_input(bool read, int timeout_ms) override {
    host_input in;
    pollfd fds[2] = {{signals_wake_fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int r = poll(fds, read ? 2 : 1, timeout_ms);
    if (r < 0) {
      if (errno != EINTR && errno != EAGAIN) in.what = host_input::kind::ended;
      return in;
    }
    if (fds[0].revents != 0) {
      signals_drain();
      return in;
    }
    if (r == 0) {
      in.what = host_input::kind::timeout;
      return in;
    }
    if (!read) return in;
    if (fds[1].revents & POLLNVAL) {
      in.what = host_input::kind::ended;
    } else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      // One byte at a time: what follows the key being decoded stays in the
      // terminal's queue for whoever reads after this program.
      unsigned char b = 0;
      const ssize_t n = ::read(STDIN_FILENO, &b, 1);
      if (n > 0) {
        in.what = host_input::kind::byte;
        in.byte = b;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        in.what = host_input::kind::ended;
      }
    }
    return in;
  }

 private:
  int tty_ = -1;                  // the controlling terminal, for drawing; -1 when none
  bool stdin_tty_ = false;        // standard input is a terminal
  bool raw_ = false;              // standard input is in raw mode now
  termios found_{};               // its modes as found
  bool pipe_ = false;             // standard output is a pipe and there is a terminal
  bool out_socket_ = false;       // that pipe is a socket
  bool addresses_cursor_ = true;  // TERM names a terminal that moves its cursor
  render_pen pen_;                // the terminal's cursor and colour after the last draw
};

}  // namespace

terminal_host& host_terminal() {
  static posix_terminal host;
  return host;
}
