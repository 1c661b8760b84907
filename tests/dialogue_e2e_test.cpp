// The dialogue on terminals other than a full-screen 80 x 25 one: a
// terminal that cannot move its cursor gets the screens as plain lines, and
// still asks both questions and waits for ESC; a smaller window carries a
// hint of the size it needs until it is large enough.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/dialogue.h"
#include "support/files.h"
#include "support/month_facts.h"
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

// The whole dialogue answered in a small window: the hint stands in the
// view at every wait, in the words for its width, where it hides neither
// the prompt nor the digits; a resize to 80 x 25 takes it away (SIGWINCH),
// a resize back brings it again, and the closing screen is left without it.
TEST(DialogueE2E, SmallWindowCarriesTheSizeHintUntilItIsLargeEnough) {
  const struct {
    int rows, cols;
    const char* hint;
  } sizes[] = {
      {20, 60,
       "Fenster zu klein (60 x 20): bitte auf 80 x 25 vergr\xC3\xB6\xC3\x9F"
       "ern"},
      {15, 40, "Zu klein (40 x 15): 80 x 25 n\xC3\xB6tig"},
  };
  const std::string whole_run = "90\r2024\r\x1b";
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + " x " + std::to_string(z.rows));
    pty_options opt;
    opt.rows = z.rows;
    opt.cols = z.cols;
    pty_session s(opt);
    const expected_screens e = screens_for(s, whole_run);
    ASSERT_TRUE(s.start());
    // The separator prompt on row 21, column 68, in the view's last row.
    ASSERT_TRUE(shows_model(s, e.at(0), 21 - z.rows, 68 - z.cols));
    EXPECT_TRUE(screen_has(s, z.hint)) << s.dump();
    EXPECT_TRUE(line(s, z.rows).ends_with("\"starten\" :")) << s.dump();
    s.type("90");
    ASSERT_TRUE(shows_model(s, e.at(2), 21 - z.rows, 70 - z.cols));
    EXPECT_TRUE(line(s, z.rows).ends_with(": 90")) << s.dump();

    ASSERT_TRUE(s.resize(25, 80));
    ASSERT_TRUE(shows_model(s, e.at(2)));
    EXPECT_FALSE(screen_has(s, "klein")) << s.dump();
    ASSERT_TRUE(s.resize(z.rows, z.cols));
    ASSERT_TRUE(shows_model(s, e.at(2), 21 - z.rows, 70 - z.cols));
    EXPECT_TRUE(screen_has(s, z.hint)) << s.dump();

    s.type("\r2024");
    ASSERT_TRUE(shows_model(s, e.at(7), 0, std::max(0, 45 - z.cols)));
    EXPECT_TRUE(screen_has(s, z.hint)) << s.dump();
    s.type("\r");
    // The ESC prompt on row 23 (further down where a long folder's paths
    // wrap), in the view's last row.
    ASSERT_TRUE(shows_model(s, e.at(8), e.at(8).cur_y - z.rows, 0));
    EXPECT_TRUE(screen_has(s, z.hint)) << s.dump();
    EXPECT_TRUE(line(s, z.rows).starts_with(esc_prompt)) << s.dump();
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(shows_model(s, e.last, 15 - z.rows > 0 ? 15 - z.rows : 0, 0));
    EXPECT_FALSE(screen_has(s, "klein")) << s.dump();
    EXPECT_EQ(s.scrolled_lines(), 0);
  }
}

// Texts through a pipe or into a file never carry the hint, and a terminal
// of lines gets none: it is the terminal's, not the program's.
TEST(DialogueE2E, TheHintIsNeitherInTheTextsNorOnATerminalOfLines) {
  const struct {
    const char* name;
    const char* command;
    const char* term;
  } cases[] = {
      {"| tee", "./tepa.exe | tee liste.txt", "xterm-256color"},
      {"TERM=dumb", "exec ./tepa.exe > liste.txt", "dumb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pty_options opt;
    opt.rows = 20;
    opt.cols = 60;
    opt.term = c.term;
    opt.shell_command = c.command;
    pty_session s(opt);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.wait_for([&] { return s.output().find("\"starten\" :") != std::string::npos; }) &&
                s.wait_key_wait());
    s.type("90\r2024\r\x1b");
    ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
    const std::string texts = slurp(s.dir / "liste.txt");
    EXPECT_NE(texts.find(esc_prompt), std::string::npos) << texts;
    EXPECT_EQ(texts.find("klein"), std::string::npos) << texts;
    if (std::string(c.term) == "dumb") {
      EXPECT_EQ(s.output().find("klein"), std::string::npos);
      EXPECT_EQ(s.output().find('\x1b'), std::string::npos);
    }
  }
}

// A terminal of lines with standard output piped through tee, which writes
// the texts onto it: each text shows once, the program's own lines (the
// introduction, the echoes) beside them, and not one escape byte.
TEST(DialogueE2E, TerminalOfLinesBesideAPipeShowsEachTextOnce) {
  pty_options opt;
  opt.term = "dumb";
  opt.shell_command = "./tepa.exe | tee liste.txt";
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.wait_for([&] { return s.output().find("\"starten\" :") != std::string::npos; }) &&
              s.wait_key_wait());
  s.type("90\r2024\r");
  ASSERT_TRUE(s.wait_for([&] { return s.output().find(esc_prompt) != std::string::npos; }) &&
              s.wait_key_wait());
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "pipeline did not end"));
  auto count = [&](const std::string& text) {
    int n = 0;
    for (auto at = s.output().find(text); at != std::string::npos;
         at = s.output().find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("Geben Sie das Jahr"), 1) << s.output();
  EXPECT_EQ(count("12_24.txt entstanden!"), 1) << s.output();
  EXPECT_EQ(count("Hier kann man sich einen Monatskalender"), 1) << s.output();
  EXPECT_EQ(count("2024"), 1) << "the year's echo";
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos);
  EXPECT_NE(slurp(s.dir / "liste.txt").find(esc_prompt), std::string::npos);
}

// Keys from a file and the texts into another while the user sits at the
// terminal: the dialogue is drawn there, answered from the file alone, and
// the terminal's modes, never taken, are as they were.
TEST(DialogueE2E, KeysFromAFileWithTheDialogueOnTheTerminal) {
  pty_options opt;
  opt.shell_command = "exec ./tepa.exe < keys.txt > liste.txt";
  pty_session s(opt);
  std::ofstream(s.dir / "keys.txt", std::ios::binary) << "90\r2024\r\x1b";
  const expected_screens e = screens_for(s, "90\r2024\r\x1b");
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_NE(slurp(s.dir / "liste.txt").find("\\12_24.txt entstanden!"), std::string::npos);
  EXPECT_TRUE(modes_restored(s));
}

}  // namespace
