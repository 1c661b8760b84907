// The POSIX terminal host's primitives on their own: what a wait gives after
// a signal or at the end of input, how plain output reaches a slow or full
// reader, how long the pipe's reader is given, the terminal's size and its
// raw mode. Each case runs in a child process of its own, in a session of
// its own, so that its standard streams, signal handlers and controlling
// terminal are its own and the test process keeps its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/posix/eintr.h"
#include "host/terminal_session.h"
#include "support/files.h"
#include "support/pty_session.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int child_deadline_ms = 30000;

long ms_since(clock_type::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - t).count());
}

// Runs `body` in a child process that leads a session of its own (so it has
// no controlling terminal) and returns what it reported: "" when every check
// held, else the first that failed. "hung" when it did not end within the
// deadline (it is killed then), "ended by signal N" when it died.
std::string in_child(const std::function<std::string()>& body) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(report[0]);
    setsid();
    // The signals as a shell gives a foreground job, whatever the test
    // runner's are (a background job, for one, ignores SIGINT).
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const std::string said = body();
    [[maybe_unused]] const ssize_t n = write(report[1], said.data(), said.size());
    _exit(0);
  }
  close(report[1]);
  std::string said;
  const auto start = clock_type::now();
  bool hung = true;
  for (;;) {
    const long left = child_deadline_ms - ms_since(start);
    if (left <= 0) break;
    pollfd p{report[0], POLLIN, 0};
    if (retry_on_eintr([&] { return poll(&p, 1, static_cast<int>(left)); }) <= 0) break;
    char buf[512];
    const ssize_t n = retry_on_eintr([&] { return read(report[0], buf, sizeof buf); });
    if (n <= 0) {
      hung = false;
      break;
    }
    said.append(buf, static_cast<std::size_t>(n));
  }
  close(report[0]);
  if (hung) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (hung) return "hung";
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return said;
}

// Whether process or thread `task` sleeps in poll() (or ppoll()) over `nfds`
// descriptors, without a time limit when `unlimited`.
bool sleeps_in_poll(const process_info& task, unsigned long nfds, bool unlimited) {
  if (task.state != 'S') return false;
#ifdef SYS_poll
  if (task.syscall == SYS_poll)
    return task.args[1] == nfds && (!unlimited || static_cast<int>(task.args[2]) == -1);
#endif
  return task.syscall == SYS_ppoll && task.args[1] == nfds && (!unlimited || task.args[2] == 0);
}

// Waits until `ready` holds, looking again every millisecond, within the
// children's deadline; whether it came to hold.
bool comes_to(const std::function<bool()>& ready) {
  const auto start = clock_type::now();
  while (!ready()) {
    if (ms_since(start) > child_deadline_ms) return false;
    usleep(1000);
  }
  return true;
}

// Puts `fd` on the standard descriptor `target` and closes it.
void put_on(int fd, int target) {
  if (fd == target) return;
  dup2(fd, target);
  close(fd);
}

// Gives the child a new pseudo-terminal as its controlling terminal, its
// slave end on standard input when `as_stdin`; returns the master, -1 when
// none could be made.
int take_pty(bool as_stdin, int rows = 25, int cols = 80) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
  if (ioctl(slave, TIOCSCTTY, 0) != 0) return -1;
  if (as_stdin) {
    dup2(slave, STDIN_FILENO);
  }
  close(slave);
  return master;
}

// A pipe whose read end is standard input; returns the write end (closed
// at once when `at_end`, so that input is at its end).
int pipe_on_stdin(bool at_end) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  put_on(fds[0], STDIN_FILENO);
  if (at_end) {
    close(fds[1]);
    return -1;
  }
  return fds[1];
}

const char* kind_name(host_input::kind k) {
  switch (k) {
    case host_input::kind::byte:
      return "byte";
    case host_input::kind::keys:
      return "keys";
    case host_input::kind::timeout:
      return "timeout";
    case host_input::kind::woken:
      return "woken";
    case host_input::kind::ended:
      return "ended";
  }
  return "?";
}

// A signal that came before the wait began (between the session's look at
// the events and its poll()) is not lost: the wait returns at once as woken
// and the event is there. It is taken before a key that came with it, which
// the next wait gives.
TEST(TerminalHost, ASignalBeforeTheWaitWakesIt) {
  const struct {
    int sig;
    terminal_events expected;
  } cases[] = {
      {SIGWINCH, {0, false, false, true}},
      {SIGCONT, {0, false, true, false}},
      {SIGTSTP, {0, true, false, false}},
      {SIGTERM, {SIGTERM, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sigabbrev_np(c.sig));
    EXPECT_EQ(in_child([&]() -> std::string {
                const int writer = pipe_on_stdin(false);
                terminal_host& host = host_terminal();
                if (!host.open()) return "open() took an open pipe for the end of input";
                raise(c.sig);
                if (write(writer, "9", 1) != 1) return "no key written";
                const host_input in = host.wait_input(true, -1);
                if (in.what != host_input::kind::woken)
                  return std::string("the wait gave ") + kind_name(in.what);
                const terminal_events e = host.events();
                if (e.ending != c.expected.ending || e.stop != c.expected.stop ||
                    e.resume != c.expected.resume || e.resize != c.expected.resize)
                  return "the event was not recorded";
                const host_input key = host.wait_input(true, 0);
                if (key.what != host_input::kind::byte || key.byte != '9')
                  return std::string("after the wake the wait gave ") + kind_name(key.what);
                // The wake is spent and nothing else is due.
                if (host.wait_input(true, 0).what != host_input::kind::timeout)
                  return "a third wait did not time out";
                close(writer);
                return "";
              }),
              "");
  }
}

// The end of input is told by the read that gives no byte, never by an
// errno left from an earlier call: after a signal's wake, whose pipe is read
// until it has nothing (EAGAIN), the next wait on a closed pipe is the end.
// A standard input closed from the start is the end at open().
TEST(TerminalHost, EndOfInputIsToldByTheReadItself) {
  EXPECT_EQ(in_child([]() -> std::string {
              pipe_on_stdin(true);
              terminal_host& host = host_terminal();
              if (!host.open()) return "open() took a pipe at its end for a closed input";
              raise(SIGWINCH);
              host_input in = host.wait_input(true, -1);
              if (in.what != host_input::kind::woken)
                return std::string("the first wait gave ") + kind_name(in.what);
              in = host.wait_input(true, -1);
              if (in.what != host_input::kind::ended)
                return std::string("after the wake the wait gave ") + kind_name(in.what);
              return "";
            }),
            "");
  EXPECT_EQ(in_child([]() -> std::string {
              // A byte, then the end.
              int fds[2];
              if (pipe(fds) != 0) return "no pipe";
              put_on(fds[0], STDIN_FILENO);
              if (write(fds[1], "9", 1) != 1) return "no byte written";
              close(fds[1]);
              terminal_host& host = host_terminal();
              if (!host.open()) return "open() failed";
              host_input in = host.wait_input(true, -1);
              if (in.what != host_input::kind::byte || in.byte != '9') return "no byte 9";
              in = host.wait_input(true, -1);
              if (in.what != host_input::kind::ended)
                return std::string("after the byte the wait gave ") + kind_name(in.what);
              return "";
            }),
            "");
  EXPECT_EQ(in_child([]() -> std::string {
              close(STDIN_FILENO);
              terminal_host& host = host_terminal();
              if (host.open()) return "a closed standard input was taken as open";
              // Held by /dev/null, so that no later descriptor takes its place.
              if (fcntl(STDIN_FILENO, F_GETFD) == -1) return "standard input left closed";
              return "";
            }),
            "");
}

// Standard output is a pipe that another program shares in non-blocking
// mode and whose reader is slow: the writes wait while it is full, without
// spinning, and every byte arrives in order.
TEST(TerminalHost, FullNonBlockingOutputIsWaitedOutNotDropped) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Several times what the smallest pipe holds.
  std::string text;
  for (int k = 0; text.size() < 64 * 1024; ++k) text += "Zeile " + std::to_string(k) + "\r\n";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    put_on(fds[1], STDOUT_FILENO);
    setsid();
    host_terminal().write_plain(text);
    _exit(0);
  }
  close(fds[1]);
  // The reader comes late: only once the writer, its pipe full, sleeps in
  // poll() until the pipe takes more, without a time limit. A writer that
  // tried again and again instead, spinning, is never seen asleep there.
  EXPECT_TRUE(comes_to([&] { return sleeps_in_poll(process_of(pid), 1, true); }))
      << "the writer never waited in poll() for its full pipe";
  // Then it reads in small pieces.
  std::string got;
  const auto start = clock_type::now();
  for (;;) {
    char buf[1024];
    const ssize_t n = retry_on_eintr([&] { return read(fds[0], buf, sizeof buf); });
    if (n <= 0 || ms_since(start) > child_deadline_ms) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text) << "the bytes differ";
}

enum class output_kind { pipe, socket, file };

// Standard output to a pipe or a socket while there is a terminal: its
// reader may show the texts there, so before the screen is painted the
// reader is given up to 0.3 s to take what is unread (a pipe tells its
// unread bytes, a socket its unsent ones), and no more. A file has no
// reader to wait for.
TEST(TerminalHost, PipeOrSocketOutputIsMirroredAndDrained) {
  const struct {
    const char* name;
    output_kind kind;
    bool mirrored;
  } cases[] = {
      {"pipe", output_kind::pipe, true},
      {"socket", output_kind::socket, true},
      {"file", output_kind::file, false},
  };
  temp_dir tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_child([&]() -> std::string {
                if (take_pty(true) < 0) return "no terminal";
                int fds[2] = {-1, -1};
                if (c.kind == output_kind::pipe && pipe(fds) != 0) return "no pipe";
                if (c.kind == output_kind::socket && socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
                  return "no socket";
                if (c.kind == output_kind::file)
                  fds[1] = open((tmp.path / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                put_on(fds[1], STDOUT_FILENO);
                terminal_host& host = host_terminal();
                if (!host.open()) return "open() failed";
                if (!host.can_draw()) return "no terminal to draw on";
                if (host.pipes_stdout() != c.mirrored) return "pipe told wrong";
                if (!c.mirrored) return "";
                // Nobody reads: the wait ends at its limit. However slow the
                // machine, it gives no less; it ends long before ten times
                // the limit.
                host.write_plain(std::string(1000, 'x'));
                const auto start = clock_type::now();
                host.let_pipe_drain();
                const long waited = ms_since(start);
                if (waited < 300) return "gave the reader only " + std::to_string(waited) + " ms";
                if (waited > 3000) return "waited " + std::to_string(waited) + " ms";
                return "";
              }),
              "");
  }
}

// One wait for the pipe whose reading end is `reader_fd`, 1000 bytes in it:
// its reader reads once the wait has begun (this thread sleeps in a poll() of
// no descriptor, the wait's); "" when the wait ended no sooner than 20 ms
// after the read. A machine so slow that the reader came only after the
// wait's limit (0.3 s) spoils the run, which is made again.
std::string drain_waits_for_the_read(terminal_host& host, int reader_fd) {
  const pid_t waiter = static_cast<pid_t>(syscall(SYS_gettid));
  for (int attempt = 0; attempt < 20; ++attempt) {
    host.write_plain(std::string(1000, 'x'));
    clock_type::time_point read_from;
    std::thread reader([&] {
      comes_to([&] { return sleeps_in_poll(process_of(waiter), 0, false); });
      read_from = clock_type::now();
      char buf[2000];
      [[maybe_unused]] const ssize_t n = read(reader_fd, buf, sizeof buf);
    });
    const auto start = clock_type::now();
    host.let_pipe_drain();
    const auto done = clock_type::now();
    reader.join();
    if (read_from - start >= std::chrono::milliseconds(300)) continue;
    if (done < read_from) return "ended before the read";
    const long after_read = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(done - read_from).count());
    if (after_read < 20) return "ended " + std::to_string(after_read) + " ms after the read began";
    return "";
  }
  return "the reader never came within the wait's limit";
}

// The pipe's reader takes what was written: the wait ends then, and gives
// it a moment more (20 ms) to write it where it shows it; a wait on a pipe
// that holds nothing is only that moment.
TEST(TerminalHost, PipeDrainEndsWhenTheReaderHasReadAndGivesItsGrace) {
  EXPECT_EQ(in_child([]() -> std::string {
              int fds[2];
              if (pipe(fds) != 0) return "no pipe";
              put_on(fds[1], STDOUT_FILENO);
              terminal_host& host = host_terminal();
              if (const std::string why = drain_waits_for_the_read(host, fds[0]); !why.empty())
                return why;

              // Ten waits on an empty pipe: ten moments, far from ten limits.
              // Each sleeps once, for its moment, where one that waited for
              // its limit would sleep again and again, a few milliseconds at
              // a time, however slow the machine.
              const auto empty_start = clock_type::now();
              const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
              const long sleeps_before = sleeps_of(self);
              for (int k = 0; k < 10; ++k) host.let_pipe_drain();
              const long sleeps = sleeps_of(self) - sleeps_before;
              const long empty_ms = ms_since(empty_start);
              if (empty_ms < 200) return "ten empty waits took " + std::to_string(empty_ms) + " ms";
              if (sleeps_before < 0 || sleeps > 20)
                return "ten empty waits slept " + std::to_string(sleeps) + " times";
              return "";
            }),
            "");
}

// The terminal's size as it tells it; one that tells 0 in either direction
// (a serial line, some emulators) counts as 80 x 24.
TEST(TerminalHost, SizeOfTheTerminalAndItsStandIn) {
  const struct {
    int rows, cols;
    view_area expected;
  } cases[] = {
      {30, 100, {30, 100}}, {20, 60, {20, 60}}, {0, 0, {24, 80}},
      {0, 80, {24, 80}},    {25, 0, {24, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    EXPECT_EQ(in_child([&]() -> std::string {
                if (take_pty(true, c.rows, c.cols) < 0) return "no terminal";
                terminal_host& host = host_terminal();
                host.open();
                const view_area z = host.size();
                if (z.rows != c.expected.rows || z.cols != c.expected.cols)
                  return std::to_string(z.cols) + " x " + std::to_string(z.rows);
                return "";
              }),
              "");
  }
  EXPECT_EQ(in_child([]() -> std::string {
              // Without a terminal: the stand-in too.
              terminal_host& host = host_terminal();
              host.open();
              const view_area z = host.size();
              return z.rows == 24 && z.cols == 80 ? "" : "not 80 x 24 without a terminal";
            }),
            "");
}

// Raw mode on the keyboard: no echo, no line editing, no flow control
// (Ctrl-S and Ctrl-Q are keys, not a halt of the output), CR kept as CR;
// Ctrl-C, Ctrl-Z and Ctrl-\ still signals. Taken again while raw (a
// continue after a stop that left it so) it keeps the modes first found,
// which come back at the release.
TEST(TerminalHost, RawModeAndTheModesGivenBack) {
  EXPECT_EQ(in_child([]() -> std::string {
              if (take_pty(true) < 0) return "no terminal";
              termios found{};
              tcgetattr(STDIN_FILENO, &found);
              if ((found.c_iflag & IXON) == 0 || (found.c_lflag & ICANON) == 0)
                return "the new terminal is not in cooked mode";
              terminal_host& host = host_terminal();
              host.open();
              host.take_keyboard();
              termios raw{};
              tcgetattr(STDIN_FILENO, &raw);
              const struct {
                const char* name;
                bool set;
                bool wanted;
              } flags[] = {
                  {"IXON", (raw.c_iflag & IXON) != 0, false},
                  {"ICRNL", (raw.c_iflag & ICRNL) != 0, false},
                  {"ICANON", (raw.c_lflag & ICANON) != 0, false},
                  {"ECHO", (raw.c_lflag & ECHO) != 0, false},
                  {"IEXTEN", (raw.c_lflag & IEXTEN) != 0, false},
                  {"ISIG", (raw.c_lflag & ISIG) != 0, true},
              };
              for (const auto& f : flags)
                if (f.set != f.wanted) return std::string(f.name) + (f.set ? " set" : " clear");
              if (raw.c_cc[VMIN] != 1 || raw.c_cc[VTIME] != 0) return "VMIN or VTIME";

              host.take_keyboard();  // again, while raw
              host.release_keyboard();
              termios back{};
              tcgetattr(STDIN_FILENO, &back);
              if (back.c_iflag != found.c_iflag || back.c_lflag != found.c_lflag ||
                  back.c_oflag != found.c_oflag || back.c_cflag != found.c_cflag)
                return "the modes given back are not those found";
              return "";
            }),
            "");
}

}  // namespace
