// ESCDELAY, as a user sets it for programs on a slow line: how long a lone
// ESC is held, in case the rest of a key's sequence follows, before it counts
// as the ESC key.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include "support/pty_session.h"

namespace {

// At the closing prompt a lone ESC is held in a wait of the ESCDELAY given
// (60 s here: read from the wait itself, not by waiting); a second ESC
// decides the first as the ESC key, and the program ends.
TEST(EscapeDelayE2E, ALoneEscIsHeldForTheDelayTheUserSet) {
#ifndef SYS_poll
  GTEST_SKIP() << "the wait's limit is read from poll()'s arguments";
#else
  pty_options opt;
  opt.shell_command = "ESCDELAY=60000 exec ./tepa.exe";
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  s.type("90\r2024\r");
  ASSERT_TRUE(s.wait_key_wait());
  s.type("\x1b");
  EXPECT_TRUE(s.wait_for([&] {
    const process_info p = process_of(s.program());
    return p.syscall == SYS_poll && static_cast<int>(p.args[2]) == 60000;
  })) << "no wait of 60000 ms for the rest of a sequence";
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit());
#endif
}

}  // namespace
