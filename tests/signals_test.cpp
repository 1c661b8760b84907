// The signal handlers in this process: while a session holds them an ending
// signal is only recorded; once the session has put back the handlers it
// found, each signal acts as it did before, and a later session takes the
// signals again. Each case runs in a child of its own, so the test process
// keeps its handlers.
#include "host/posix/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "host/write_setup.h"

namespace {

// How the child running `body` ended: its exit status, or 128 + the signal
// that ended it.
int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Set by a handler of the child's own, as a program that embeds the terminal
// might have one.
volatile sig_atomic_t own_handler_calls = 0;
void own_handler(int) { own_handler_calls = own_handler_calls + 1; }

// Gives `sig` the child's own handler.
bool set_own_handler(int sig) {
  struct sigaction sa {};
  sa.sa_handler = own_handler;
  sigemptyset(&sa.sa_mask);
  return sigaction(sig, &sa, nullptr) == 0;
}

TEST(Signals, HeldWhileTheSessionRunsThenAsTheyWereFound) {
  const struct {
    const char* name;
    std::function<int()> body;
    int ends;  // exit status, or 128 + the signal that ends the child
  } cases[] = {
      // Held: recorded, and the process goes on; so is a signal whose
      // handler was the child's own.
      {"held",
       [] {
         if (!set_own_handler(SIGUSR2)) return 2;
         signals_install();
         raise(SIGUSR1);
         if (signals_fatal() != SIGUSR1) return 1;
         raise(SIGUSR2);
         return signals_fatal() == SIGUSR2 && own_handler_calls == 0 ? 7 : 1;
       },
       7},
      // Put back: the child's own handler gets its signal again; a stop
      // request and a resize at their defaults end nothing; SIGTERM at its
      // default ends the child.
      {"put back",
       [] {
         if (!set_own_handler(SIGUSR1)) return 2;
         signals_install();
         signals_restore();
         raise(SIGUSR1);
         if (own_handler_calls != 1 || signals_fatal() != 0) return 1;
         raise(SIGWINCH);
         raise(SIGCONT);
         raise(SIGTERM);
         return 3;
       },
       128 + SIGTERM},
      // A signal found ignored (nohup) is not taken, and stays ignored.
      {"found ignored",
       [] {
         signal(SIGHUP, SIG_IGN);
         signals_install();
         raise(SIGHUP);
         if (signals_fatal() != 0) return 1;
         signals_restore();
         raise(SIGHUP);
         return 7;
       },
       7},
      // Installed twice: the handler put back is still the one found first,
      // not the session's own.
      {"installed twice",
       [] {
         signals_install();
         signals_install();
         signals_restore();
         raise(SIGTERM);
         return 3;
       },
       128 + SIGTERM},
      // A second session in the same process holds them again.
      {"second session",
       [] {
         signals_install();
         signals_restore();
         signals_install();
         raise(SIGHUP);
         return signals_fatal() == SIGHUP ? 7 : 1;
       },
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(in_child(c.body), c.ends);
  }
}

// An ending signal is raised again at its default, whatever handler the
// process had for it, so the exit status tells it.
TEST(Signals, ReraisedEndsByTheSignalOverTheHandlerFound) {
  EXPECT_EQ(in_child([] {
              if (!set_own_handler(SIGTERM)) return 2;
              signals_install();
              raise(SIGTERM);
              signals_restore();
              signals_reraise(signals_fatal());
            }),
            128 + SIGTERM);
}

TEST(Signals, AClosedOutputPipeStaysAWriteErrorToTheEnd) {
  EXPECT_EQ(in_child([] {
              prepare_file_writes();  // as the programs do first
              signals_install();
              signals_restore();
              int fds[2];
              if (pipe(fds) != 0) return 2;
              close(fds[0]);
              return write(fds[1], "x", 1) < 0 ? 7 : 1;
            }),
            7);
}

}  // namespace
