// The signal handlers in this process: while a session holds them an ending
// signal is only recorded; once the session is closed the same signal ends
// the process by itself, and a later session takes the signals again. Each
// case runs in a child of its own, so the test process keeps its handlers.
#include "host/posix/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

TEST(Signals, HeldWhileTheSessionRunsThenActingAsTheirDefaults) {
  // Held: recorded, and the process goes on.
  EXPECT_EQ(in_child([] {
              signals_install();
              raise(SIGUSR1);
              return signals_fatal() == SIGUSR1 ? 7 : 1;
            }),
            7);
  // Closed: the signal ends the process as its default does; a stop
  // request and a resize end nothing.
  EXPECT_EQ(in_child([] {
              signals_install();
              signals_close();
              raise(SIGWINCH);
              raise(SIGCONT);
              raise(SIGTERM);
              return 3;
            }),
            128 + SIGTERM);
  // A second session in the same process holds them again.
  EXPECT_EQ(in_child([] {
              signals_install();
              signals_close();
              signals_install();
              raise(SIGHUP);
              return signals_fatal() == SIGHUP ? 7 : 1;
            }),
            7);
}

TEST(Signals, AClosedOutputPipeStaysAWriteErrorToTheEnd) {
  EXPECT_EQ(in_child([] {
              signals_install();
              signals_close();
              int fds[2];
              if (pipe(fds) != 0) return 2;
              close(fds[0]);
              return write(fds[1], "x", 1) < 0 ? 7 : 1;
            }),
            7);
}

}  // namespace
