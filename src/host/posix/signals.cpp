#include "host/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "signal records must be lock-free");

std::atomic<int> fatal_sig{0};
std::atomic<int> suspend_req{0};
std::atomic<int> resume_req{0};
std::atomic<int> resize_req{0};

int wake_read = -1;
int wake_write = -1;

// The signals the handler takes while the terminal is held. First every
// signal whose default action ends the process, apart from those that report
// a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS: after one of those nothing may be trusted, and their core
// dump must come from the faulting place) and SIGKILL. Each ends the program
// as SIGTERM does: the terminal given back, the signal raised again. The
// real-time signals, which end a process too, are left at their default: no
// one sends them to a program of this kind. Then Ctrl-Z, the continue after a
// stop and a new terminal size.
constexpr int taken_signals[] = {
    SIGINT,    SIGTERM, SIGHUP,   SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGTSTP,   SIGCONT, SIGWINCH,
};
constexpr std::size_t taken_count = std::size(taken_signals);

// For each of taken_signals: whether the handler holds it now, and the action
// it had before, which signals_restore() puts back.
bool taken[taken_count] = {};
struct sigaction found_action[taken_count];

// Makes the wake descriptor readable; a full pipe is already awake. Keeps
// errno, as it runs inside the handler.
void wake() {
  if (wake_write < 0) return;
  const int saved = errno;
  char c = 0;
  [[maybe_unused]] ssize_t n = write(wake_write, &c, 1);
  errno = saved;
}

// The handler of every taken signal: records it for the main flow and wakes
// its poll(). Only lock-free atomics and write(), so it is safe at any point.
void on_signal(int sig) {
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

// Takes the k-th of taken_signals, keeping the action it had. A signal the
// parent made us ignore (nohup, a background job of a non-interactive shell)
// is put back at once and stays ignored.
void take(std::size_t k) {
  if (taken[k]) return;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Calls elsewhere in the program resume after the handler; the terminal's
  // own poll() is woken by the pipe and by EINTR, which poll() always gives.
  sa.sa_flags = SA_RESTART;
  // One call sets the handler and reads the one it replaces.
  if (sigaction(taken_signals[k], &sa, &found_action[k]) != 0) return;
  if (found_action[k].sa_handler == SIG_IGN) {
    sigaction(taken_signals[k], &found_action[k], nullptr);
    return;
  }
  taken[k] = true;
}

// Whether `flag` was set, clearing it.
bool take_flag(std::atomic<int>& flag) { return flag.exchange(0) != 0; }

}  // namespace

void signals_install() {
  if (wake_read < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wake_read = fds[0];
      wake_write = fds[1];
    }
  }
  for (std::size_t k = 0; k < taken_count; ++k) take(k);
}

// A signal that comes while this runs is either recorded by on_signal(),
// before its own handler is put back, or acted on by the one put back; the
// session looks at the records once this has returned.
void signals_restore() {
  for (std::size_t k = 0; k < taken_count; ++k) {
    if (!taken[k]) continue;
    sigaction(taken_signals[k], &found_action[k], nullptr);
    taken[k] = false;
  }
}

int signals_wake_fd() { return wake_read; }

void signals_drain() {
  if (wake_read < 0) return;
  char buf[64];
  while (read(wake_read, buf, sizeof buf) > 0) {
  }
}

int signals_fatal() { return fatal_sig.load(); }
bool signals_take_suspend() { return take_flag(suspend_req); }
bool signals_take_resume() { return take_flag(resume_req); }
bool signals_take_resize() { return take_flag(resize_req); }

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
