#include "host/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "signal records must be lock-free");

std::atomic<int> fatal_sig{0};
std::atomic<int> suspend_req{0};
std::atomic<int> resume_req{0};
std::atomic<int> resize_req{0};

int wake_read = -1;
int wake_write = -1;

// Set once the terminal is given back for good: from then on a signal does
// what its default would, so one that comes on the way out still ends the
// program by itself.
std::atomic<bool> closed{false};

// Every signal whose default action ends the process, apart from those that
// report a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS: after one of those nothing may be trusted, and
// their core dump must come from the faulting place) and SIGKILL. Each ends
// the program as SIGTERM does: the terminal given back, the signal raised
// again. The real-time signals, which end a process too, are left at their
// default: no one sends them to a program of this kind, and taking them
// would cost two system calls each on every run.
constexpr int fatal_signals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int other_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Ignored while the program runs: a write into a closed pipe (SIGPIPE) or
// past the file size limit (SIGXFSZ) then fails as a write, and the program
// goes on to tell so.
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};

// Which signals this process has taken: they stay taken to its end.
constexpr int max_sig = 65;
bool replaced[max_sig] = {};

void wake() {
  if (wake_write < 0) return;
  int saved = errno;
  char c = 0;
  [[maybe_unused]] ssize_t n = write(wake_write, &c, 1);  // full pipe: already awake
  errno = saved;
}

// What the signal's default does, from inside its handler: SIGCONT has
// already continued the process and SIGWINCH asks for nothing; any other
// gets its default action and comes again, acted on once the handler returns.
void as_default(int sig) {
  if (sig == SIGCONT || sig == SIGWINCH) return;
  int saved = errno;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = saved;
}

void on_signal(int sig) {
  if (closed.load()) {
    as_default(sig);
    return;
  }
  switch (sig) {
    case SIGTSTP:
      suspend_req.store(1);
      break;
    case SIGCONT:
      resume_req.store(1);
      break;
    case SIGWINCH:
      resize_req.store(1);
      break;
    default:
      fatal_sig.store(sig);
      break;
  }
  wake();
}

void install(int sig) {
  // Taken in an earlier session of this process and still ours.
  if (replaced[sig]) return;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Calls elsewhere in the program resume after the handler; the terminal's
  // own poll() is woken by the pipe and by EINTR, which poll() always gives.
  sa.sa_flags = SA_RESTART;
  // One call sets the handler and reads the one it replaces.
  struct sigaction found {};
  if (sigaction(sig, &sa, &found) != 0) return;
  // A signal the parent made us ignore (nohup, a background job of a
  // non-interactive shell) stays ignored: put back at once, rare.
  if (found.sa_handler == SIG_IGN) {
    sigaction(sig, &found, nullptr);
    return;
  }
  replaced[sig] = true;
}

bool take(std::atomic<int>& flag) { return flag.exchange(0) != 0; }

}  // namespace

void signals_install() {
  closed.store(false);
  if (wake_read < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wake_read = fds[0];
      wake_write = fds[1];
    }
  }
  for (int sig : fatal_signals) install(sig);
  for (int sig : other_signals) install(sig);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  for (int sig : ignored_signals) {
    if (!replaced[sig] && sigaction(sig, &ign, nullptr) == 0) replaced[sig] = true;
  }
}

// The handlers stay installed: putting back each one the process found
// would cost two dozen system calls on every run, only to be dropped with
// the process a moment later. Found ignored ones were never replaced; SIGPIPE
// and SIGXFSZ stay ignored to the end.
void signals_close() { closed.store(true); }

int signals_wake_fd() { return wake_read; }

void signals_drain() {
  if (wake_read < 0) return;
  char buf[64];
  while (read(wake_read, buf, sizeof buf) > 0) {
  }
}

int signals_fatal() { return fatal_sig.load(); }
bool signals_take_suspend() { return take(suspend_req); }
bool signals_take_resume() { return take(resume_req); }
bool signals_take_resize() { return take(resize_req); }

void signals_reraise(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // only if the default action did not end the process
}

void signals_stop() {
  // SIGTSTP with its default action rather than SIGSTOP: the system discards
  // it in an orphaned process group, where nothing could continue a stopped
  // process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  if (sigaction(SIGTSTP, &dfl, &mine) != 0) return;
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
}
