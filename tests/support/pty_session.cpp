#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "host/posix/eintr.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

// What the emulator answers (cursor reports and the like) goes back to the
// program as terminal input.
void answer_program(const char* bytes, size_t len, void* user) {
  static_cast<pty_session*>(user)->type(std::string_view(bytes, len));
}

int count_pushed_line(int, const VTermScreenCell*, void* user) {
  static_cast<pty_session*>(user)->pushed_lines++;
  return 1;
}

const VTermScreenCallbacks screen_callbacks = {nullptr, nullptr, nullptr,           nullptr,
                                               nullptr, nullptr, count_pushed_line, nullptr};

void append_utf8(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int ms_until(clock_type::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The words of a /proc file's first line.
std::vector<std::string> proc_words(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return {};
  std::istringstream words(line);
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

std::string proc_path(pid_t pid, const char* what) {
  return "/proc/" + std::to_string(pid) + "/" + what;
}

// Whether the system call of `p` is poll() (or ppoll()) over `nfds`
// descriptors, waiting without limit when `unlimited`.
bool polls(const process_info& p, unsigned long nfds, bool unlimited) {
#ifdef SYS_poll
  if (p.syscall == SYS_poll)
    return p.args[1] == nfds && (!unlimited || static_cast<int>(p.args[2]) == -1);
#endif
  if (p.syscall == SYS_ppoll) return p.args[1] == nfds && (!unlimited || p.args[2] == 0);
  return false;
}

// Helper processes must not take the terminal's signals nor hold the
// terminal open.
void detach_helper() {
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTTIN, SIGTTOU}) signal(sig, SIG_IGN);
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  if (null > 2) close(null);
}

// Runs in the started child before it runs the program. A process group is
// orphaned when none of its members has its parent in another group of the
// same session; the system then discards the stop of SIGTSTP, SIGTTIN and
// SIGTTOU. The child leads its session and is its group's only member, its
// parent outside the session. A job-control shell is such a parent inside the
// session; here a helper in a group of its own stands in for it, with a
// child of the helper as a second member of the program's group. Both wait
// until the program ends and end with it. Only async-signal-safe calls.
bool keep_group_unorphaned() {
  const pid_t group = getpid();
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t helper = fork();
  if (helper < 0) return false;
  if (helper == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != group) _exit(0);
    close(ready[0]);
    detach_helper();
    if (setpgid(0, 0) != 0) _exit(0);
    const pid_t self = getpid();
    const pid_t member = fork();
    if (member == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != self || setpgid(0, group) != 0) _exit(0);
      [[maybe_unused]] const ssize_t n = write(ready[1], "x", 1);
      close(ready[1]);
      for (;;) pause();
    }
    close(ready[1]);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  const ssize_t n = retry_on_eintr([&] { return read(ready[0], &c, 1); });
  close(ready[0]);
  return n == 1;
}

// Makes a fresh folder for one run under $TMPDIR, or /tmp when that is
// unset or empty, and returns its absolute path; empty when it cannot be
// made.
fs::path make_run_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::error_code ec;
  fs::path base = tmpdir != nullptr && *tmpdir != '\0' ? fs::absolute(tmpdir, ec) : "/tmp";
  if (ec) return {};
  // One slash before the name: the folder's DOS path is counted from this
  // text.
  std::string pattern = base.lexically_normal().string();
  while (!pattern.empty() && pattern.back() == '/') pattern.pop_back();
  pattern += "/tepa-pty-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

process_info process_of(pid_t pid) {
  process_info p;
  std::ifstream in(proc_path(pid, "stat"));
  std::string line;
  if (!std::getline(in, line)) return p;
  // The fields after the command name, which is in parentheses: the state
  // first (field 3), user and system time (14, 15), the wait status (52).
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 > line.size()) return p;
  std::istringstream rest(line.substr(close + 2));
  const std::vector<std::string> f{std::istream_iterator<std::string>(rest),
                                   std::istream_iterator<std::string>()};
  if (f.empty()) return p;
  p.state = f[0][0];
  if (f.size() > 12) p.cpu_ticks = std::stol(f[11]) + std::stol(f[12]);
  if (f.size() > 49) p.wait_status = std::stoi(f[49]);
  // "running", or "-1 ..." outside a call, or the call's number and its
  // arguments in hexadecimal.
  const std::vector<std::string> call = proc_words(proc_path(pid, "syscall"));
  if (call.size() >= 4 && !call[0].empty() &&
      std::isdigit(static_cast<unsigned char>(call[0][0]))) {
    p.syscall = std::stol(call[0]);
    for (int k = 0; k < 3; ++k) p.args[k] = std::stoul(call[1 + k], nullptr, 16);
  }
  return p;
}

long sleeps_of(pid_t pid) {
  std::ifstream in(proc_path(pid, "status"));
  const std::string field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

namespace {

// The signals sent to the process and not yet taken, one bit each (signal
// n is bit n - 1); all bits set when they cannot be read.
unsigned long long pending_signals(pid_t pid) {
  std::ifstream in(proc_path(pid, "status"));
  unsigned long long bits = 0;
  int found = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      bits |= std::stoull(line.substr(7), nullptr, 16);
      ++found;
    }
  }
  return found == 2 ? bits : ~0ull;
}

}  // namespace

bool signal_pending(pid_t pid, int sig) { return (pending_signals(pid) >> (sig - 1)) & 1; }

bool any_signal_pending(pid_t pid) { return pending_signals(pid) != 0; }

pid_t first_child(pid_t parent) {
  const std::vector<std::string> kids = proc_words("/proc/" + std::to_string(parent) + "/task/" +
                                                   std::to_string(parent) + "/children");
  return kids.empty() ? -1 : static_cast<pid_t>(std::stol(kids[0]));
}

pty_session::pty_session(pty_options o) : opt(std::move(o)) {
  root = make_run_folder();
  if (root.empty()) return;
  dir = root;
  std::error_code ec;
  // "C:" and the host path with its root slash as a backslash.
  const int dos_length = 2 + static_cast<int>(root.string().size());
  if (opt.dos_path_length > dos_length + 1) {
    dir = root / std::string(static_cast<std::size_t>(opt.dos_path_length - dos_length - 1), 'k');
    fs::create_directory(dir, ec);
  }
  fs::copy_file(OHNE_PROGRAM, dir / "tepa.exe", ec);

  vt = vterm_new(opt.rows, opt.cols);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, answer_program, this);
  screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_set_callbacks(screen, &screen_callbacks, this);
  vterm_screen_reset(screen, 1);
}

pty_session::~pty_session() {
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  if (vt != nullptr) vterm_free(vt);
  std::error_code ec;
  if (!root.empty()) fs::remove_all(root, ec);
}

bool pty_session::start() {
  if (dir.empty() || !fs::exists(dir / "tepa.exe") || vt == nullptr) return false;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(opt.reported_rows >= 0 ? opt.reported_rows : opt.rows);
  ws.ws_col = static_cast<unsigned short>(opt.reported_cols >= 0 ? opt.reported_cols : opt.cols);
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
  // Never blocks: a read that finds nothing has also taken in what the
  // terminal still had on its way to this end.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  tcgetattr(slave, &before);
  char name[256];
  if (ttyname_r(slave, name, sizeof name) == 0) terminal_name = name;

  // Everything the child needs is built before the fork.
  std::vector<std::string> args;
  if (opt.shell_command.empty()) {
    args = {"./tepa.exe"};
  } else {
    args = {"/bin/sh", "-c", opt.shell_command};
  }
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir.string()};
  if (opt.term) env.push_back(std::string("TERM=") + opt.term);
  if (opt.no_color) env.push_back("NO_COLOR=1");
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = dir.string();

  pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(master);
    // Dispositions and mask as a shell gives a foreground job, whatever the
    // test runner's are (a background job, for one, ignores SIGINT).
    for (int sig :
         {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) {
      signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // New session, the pty as controlling terminal and standard streams.
    if (login_tty(slave) != 0) _exit(126);
    if (opt.stdout_fd >= 0 && dup2(opt.stdout_fd, STDOUT_FILENO) < 0) _exit(126);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (opt.job_control && !keep_group_unorphaned()) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return true;
}

void pty_session::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = retry_on_eintr([&] { return write(master, bytes.data(), bytes.size()); });
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The program's input queue is full: it takes keys as it reads.
      pollfd p{master, POLLOUT, 0};
      if (poll(&p, 1, default_timeout_ms) <= 0) return;
    } else {
      return;
    }
  }
}

void pty_session::press(VTermKey key) { vterm_keyboard_key(vt, key, VTERM_MOD_NONE); }

bool pty_session::send_signal(int sig) { return pid > 0 && !ended && kill(pid, sig) == 0; }

bool pty_session::resize(int rows, int cols) {
  if (master < 0) return false;
  const int pushed = pushed_lines;
  vterm_set_size(vt, rows, cols);
  pushed_lines = pushed;
  opt.rows = rows;
  opt.cols = cols;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  return ioctl(master, TIOCSWINSZ, &ws) == 0;
}

void pty_session::clear_screen() { vterm_screen_reset(screen, 1); }

void pty_session::reap() {
  int st = 0;
  while (pid > 0 && !ended && waitpid(pid, &st, WNOHANG | WUNTRACED | WCONTINUED) == pid) {
    if (WIFSTOPPED(st)) {
      is_stopped = true;
      last_stop = st;
    } else if (WIFCONTINUED(st)) {
      is_stopped = false;
    } else {
      status = st;
      ended = true;
    }
  }
}

bool pty_session::pump_once(int ms) {
  reap();
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0 || (p.revents & POLLIN) == 0) return false;
  const std::size_t had = raw_output.size();
  drain();
  return raw_output.size() > had;
}

void pty_session::drain() {
  if (master < 0) return;
  char buf[65536];
  for (;;) {
    const ssize_t n = retry_on_eintr([&] { return read(master, buf, sizeof buf); });
    if (n <= 0) return;
    raw_output.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt, buf, static_cast<size_t>(n));
  }
}

void pty_session::pump_for(int ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  while (ms_until(deadline) > 0) pump_once(ms_until(deadline));
  reap();
}

bool pty_session::wait_for(const std::function<bool()>& ready, int timeout_ms) {
  if (master < 0) return false;
  const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
  while (!ready()) {
    if (ms_until(deadline) == 0) return false;
    if (pump_once(std::min(20, ms_until(deadline)))) continue;
    // An ended program with nothing left to read will draw nothing more, nor
    // will one that waits for a key that is not coming.
    if (ended) {
      drain();
      return ready();
    }
    if (idle()) return ready();
  }
  return true;
}

bool pty_session::wait_text(int row, int col, std::string_view t, int timeout_ms) {
  return wait_for([&] { return text(row, col).starts_with(t); }, timeout_ms);
}

bool pty_session::wait_exit(int timeout_ms) {
  if (!wait_for([&] { return ended; }, timeout_ms)) return false;
  drain();
  return true;
}

bool pty_session::wait_key_wait(int timeout_ms) {
  return wait_for([&] { return idle(); }, timeout_ms);
}

bool pty_session::wait_background_look(int timeout_ms) {
  return wait_for(
      [&] {
        const pid_t p = program();
        return p > 0 && polls(process_of(p), 1, false);
      },
      timeout_ms);
}

pid_t pty_session::program() const {
  if (pid <= 0 || ended) return -1;
  // Breadth first from the started process.
  std::vector<pid_t> todo{pid};
  for (std::size_t k = 0; k < todo.size() && k < 64; ++k) {
    const pid_t p = todo[k];
    std::ifstream comm(proc_path(p, "comm"));
    std::string name;
    if (std::getline(comm, name) && name == "tepa.exe") return p;
    for (const std::string& w :
         proc_words("/proc/" + std::to_string(p) + "/task/" + std::to_string(p) + "/children"))
      todo.push_back(static_cast<pid_t>(std::stol(w)));
  }
  return -1;
}

int pty_session::unread_input() const {
  if (slave < 0) return -1;
  // Typed bytes reach the program's side of the terminal a moment after
  // the write (the kernel hands them over from a queue of its own); a
  // poll() of that side waits for the handing over, a count alone does not.
  pollfd p{slave, POLLIN, 0};
  poll(&p, 1, 0);
  int n = 0;
  if (ioctl(slave, FIONREAD, &n) != 0) return -1;
  return n;
}

bool pty_session::idle() {
  if (opt.foreign_program) return false;
  const pid_t p = program();
  // In this order: a key or a signal it has taken since counts only once it
  // waits again.
  if (p <= 0 || unread_input() != 0 || any_signal_pending(p)) return false;
  // Its keys come from this terminal: a pipe may still bring some.
  std::error_code ec;
  if (terminal_name.empty() || fs::read_symlink(proc_path(p, "fd/0"), ec) != terminal_name)
    return false;
  const process_info now = process_of(p);
  // Asleep: a stopped process still shows the call it was stopped in.
  if (now.state != 'S' || !polls(now, 2, true)) return false;
  // It went to sleep after its last write: all it wrote is here now.
  drain();
  return true;
}

bool pty_session::wait_stopped(int timeout_ms) {
  return wait_for([&] { return is_stopped; }, timeout_ms);
}

std::string pty_session::text(int row, int from, int to) const {
  if (to == 0) to = opt.cols;
  std::string s;
  for (int col = from; col <= to; ++col) {
    VTermScreenCell c{};
    if (vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c) == 0 || c.chars[0] == 0) {
      s += ' ';
      continue;
    }
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k] != 0; ++k) {
      append_utf8(s, c.chars[k]);
    }
  }
  return s;
}

std::string pty_session::dump() const {
  std::string s;
  for (int row = 1; row <= opt.rows; ++row) {
    std::string line = text(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    s += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "\n";
  }
  const screen_pos c = cursor();
  s += "cursor row " + std::to_string(c.row) + " col " + std::to_string(c.col) + "\n";
  if (ended) s += "program ended, wait status " + std::to_string(status) + "\n";
  return s;
}

int pty_session::fg(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
  if (VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) return colour_default;
  return VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : colour_rgb;
}

int pty_session::bg(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
  if (VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) return colour_default;
  return VTERM_COLOR_IS_INDEXED(&c.bg) ? c.bg.indexed.idx : colour_rgb;
}

screen_pos pty_session::cursor() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
  return {p.row + 1, p.col + 1};
}

bool pty_session::running() {
  reap();
  return pid > 0 && !ended;
}

termios pty_session::modes_now() const {
  termios t{};
  tcgetattr(slave, &t);
  return t;
}
