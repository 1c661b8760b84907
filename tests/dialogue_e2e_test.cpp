// The dialogue on terminals other than a full-screen 80 x 25 one: a
// terminal that cannot move its cursor gets the screens as plain lines, and
// still asks both questions and waits for ESC.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/dialogue.h"
#include "support/files.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

// A compiled terminal description of a glass teletype named `name`: its
// names and nothing else, so no cursor addressing.
std::string glass_description(const std::string& name) {
  std::string b;
  auto put_short = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  put_short(0432);
  put_short(static_cast<int>(name.size()) + 1);
  for (int k = 0; k < 4; ++k) put_short(0);
  b += name;
  b += '\0';
  return b;
}

// The whole dialogue on a terminal of lines: every screen is there to read,
// typed digits after their prompt, and not one escape byte is written.
TEST(DialogueE2E, TerminalWithoutCursorAddressingGetsPlainLines) {
  const struct {
    const char* name;
    const char* term;  // nullptr: no TERM
  } cases[] = {{"TERM=dumb", "dumb"}, {"no TERM", nullptr}, {"TERM without cup", "glasstty"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pty_options opt;
    opt.term = c.term;
    opt.rows = 40;  // the year screen's lines follow the introduction's
    pty_session s(opt);
    // The program's HOME is the session's folder: its own ~/.terminfo.
    fs::create_directories(s.dir / ".terminfo" / "g");
    std::ofstream(s.dir / ".terminfo" / "g" / "glasstty", std::ios::binary)
        << glass_description("glasstty");
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(with_screen(
        s.wait_for([&] { return screen_has(s, separator_prompt); }) && s.wait_key_wait(), s,
        "separator prompt"));
    s.type("90\r");
    ASSERT_TRUE(with_screen(s.wait_for([&] { return screen_has(s, "\"starten\" : 90"); }) &&
                                s.wait_key_wait() && screen_has(s, year_prompt),
                            s, "year prompt"));
    s.type("2024\r");
    ASSERT_TRUE(
        with_screen(s.wait_for([&] { return screen_has(s, esc_prompt); }) && s.wait_key_wait(), s,
                    "ESC prompt"));
    EXPECT_TRUE(screen_has(s, std::string(year_prompt) + " 2024")) << s.dump();
    EXPECT_TRUE(s.running()) << "the ESC wait";
    s.type("x");
    ASSERT_TRUE(s.wait_key_wait());
    EXPECT_TRUE(s.running());
    s.type("\x1b");
    ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << s.output();
    EXPECT_TRUE(screen_has(s, "                Geschrieben im Bergischen Land")) << s.dump();
    EXPECT_EQ(s.cursor().col, 1) << "the shell's prompt on a line of its own";
    EXPECT_TRUE(fs::exists(s.dir / "12_24.txt"));
    EXPECT_TRUE(modes_restored(s));
  }
}

}  // namespace
