// The test helper that runs a command: it ends when the command ends, with
// what the command wrote, even where a process the command left behind
// holds its output pipes open (as wine's desktop process does), instead of
// waiting for them to close until the time limit.
#include "support/run_command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

TEST(RunCommand, EndsWithTheCommandThoughAProcessItLeftHoldsItsOutput) {
  // The process left behind stops itself with its output still open; the
  // command names it and ends.
  command_options opt;
  opt.timeout_ms = 120000;
  const command_result r =
      run_command({"sh", "-c", "sh -c 'kill -STOP $$' & echo $!; echo fehlt >&2"}, opt);
  const pid_t left = static_cast<pid_t>(std::stol(r.out.empty() ? "0" : r.out));
  if (left > 0) kill(left, SIGKILL);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::to_string(left) + "\n");
  EXPECT_EQ(r.err, "fehlt\n");
}
