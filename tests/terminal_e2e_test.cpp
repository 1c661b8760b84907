// The built program on a pseudo-terminal: what a user at a terminal sees at
// each point where the program waits, the files it leaves and the terminal's
// state after it ends. Screen texts read back from the terminal are UTF-8
// (\xC3\xBC u umlaut, \xC3\xA4 a umlaut, \xC3\xB6 o umlaut, \xC3\x9F sharp s).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/dialogue.h"
#include "support/pty_session.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The terminal's indexed colours: SGR 93, 91, 37 and 40 as the program sends
// them for DOS yellow, light red, light grey and black.
constexpr int yellow = 11;
constexpr int light_red = 9;
constexpr int light_grey = 7;
constexpr int black = 0;

const char* const below_1901 = " Es kann nur ab der Jahreszahl 1901 berechnet werden!";
const char* const above_2050 = " Es kann nur bis zur Jahreszahl 2050 berechnet werden!";
const char* const advice[] = {
    " Diese Files kann man jeweils einzeln ausdrucken !",
    "",
    " Es macht sich gut mit einem normalen Text-Editor oder dem Programm WORD.",
    " Die Einstellungen sind dann wie folgt:",
    (" TIMES NEW ROMAN als Schriftart // f\xC3\xBCr Schriftgr\xC3\xB6\xC3\x9F"
     "e 14"),
    " Ausdruck im L\xC3\xA4ngsformat A4! ->Quer geht auch. Strich-Zeichen-L\xC3\xA4nge beachten<-",
    " Die Seiten oben oder unten beschneiden.",
    " Und dann die jeweils 2 Seiten l\xC3\xA4ngs (quer) zusammenkleben.",
};

// Every cell of row `row` from column `from` to `to` in foreground `fg` on
// black.
::testing::AssertionResult colours(const pty_session& s, int row, int from, int to, int fg) {
  for (int col = from; col <= to; ++col) {
    if (s.fg(row, col) != fg || s.bg(row, col) != black) {
      return ::testing::AssertionFailure()
             << "row " << row << " col " << col << ": fg " << s.fg(row, col) << " bg "
             << s.bg(row, col) << ", expected fg " << fg << " bg " << black;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blank_rows(const pty_session& s, int from, int to) {
  for (int row = from; row <= to; ++row) {
    if (!line(s, row).empty()) return with_screen(false, s, "row " + std::to_string(row));
  }
  return ::testing::AssertionSuccess();
}

// The closing screen: text on rows 11 and 12 from column 17 and nowhere else,
// the cursor on row 15, column 1.
void expect_closing_screen(const pty_session& s) {
  for (int row : {11, 12}) {
    EXPECT_EQ(s.text(row, 1, 16), std::string(16, ' ')) << s.dump();
    EXPECT_NE(s.text(row, 17, 17), " ") << s.dump();
  }
  EXPECT_TRUE(blank_rows(s, 1, 10));
  EXPECT_TRUE(blank_rows(s, 13, 25));
  EXPECT_EQ(s.cursor(), (screen_pos{15, 1})) << s.dump();
}

TEST(TerminalE2E, NormalRunDrawsEveryScreen) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  const termios at_start = s.modes_now();

  // Heading band on row 2, the explanation below it with its umlauts.
  EXPECT_TRUE(blank_rows(s, 1, 1));
  EXPECT_EQ(s.text(2, 1, 39), "Hier kann man sich einen Monatskalender");
  EXPECT_EQ(s.text(2, 40, 55), " ohne Feiertage ");
  EXPECT_EQ(s.text(2, 56, 65), "erstellen.");
  EXPECT_TRUE(colours(s, 2, 1, 39, yellow));
  EXPECT_TRUE(colours(s, 2, 40, 55, light_red));
  EXPECT_TRUE(colours(s, 2, 56, 65, yellow));
  EXPECT_EQ(line(s, 4), "F\xC3\xBCr jeden Monat entseht ein \"txt\"-Textfile, welches man");
  EXPECT_TRUE(colours(s, 4, 1, 55, light_grey));
  EXPECT_EQ(line(s, 8), "Beispiel:");
  EXPECT_EQ(line(s, 11), "----------------------- Nach einer Woche kommen 2 Strichzeilen.");
  EXPECT_EQ(line(s, 15), "-----------------------");
  EXPECT_EQ(line(s, 17), "Hier kann man jetzt die Strich-Zeichen-L\xC3\xA4nge w\xC3\xA4hlen.");
  EXPECT_TRUE(colours(s, 17, 1, 23, light_grey));
  EXPECT_TRUE(colours(s, 17, 24, 44, light_red));
  EXPECT_TRUE(colours(s, 17, 45, 52, light_grey));
  EXPECT_EQ(line(s, 18),
            "Die \xC3\xBC"
            "bliche Standard-L\xC3\xA4nge sind f\xC3\xBCr A4-L\xC3\xA4ngsformat 90 Striche.");
  EXPECT_TRUE(colours(s, 21, 1, 5, light_grey));
  EXPECT_TRUE(colours(s, 21, 6, 25, light_red));
  EXPECT_TRUE(colours(s, 21, 26, 67, light_grey));

  s.type("90");
  ASSERT_TRUE(with_screen(s.wait_text(21, 68, "90"), s, "separator echo"));
  EXPECT_TRUE(colours(s, 21, 68, 69, light_red));
  EXPECT_EQ(s.cursor(), (screen_pos{21, 70}));

  ASSERT_TRUE(at_year_prompt(s, ""));
  EXPECT_EQ(line(s, 3), "Geben Sie das Jahr ganzzahlig (4-stellig) ein");
  EXPECT_TRUE(colours(s, 3, 1, 46, light_grey));
  EXPECT_TRUE(blank_rows(s, 1, 2));
  EXPECT_TRUE(blank_rows(s, 5, 25));
  s.type("2024");
  ASSERT_TRUE(with_screen(s.wait_text(4, 41, "2024"), s, "year echo"));
  EXPECT_TRUE(colours(s, 4, 41, 44, light_red));

  ASSERT_TRUE(at_esc_prompt(s, "", 23));
  const std::string dir = dos_form(s.dir);
  EXPECT_EQ(line(s, 1), " Es sind folgende Text-Monats-Files:");
  for (int m = 1; m <= 12; ++m) {
    std::string expected = " " + dir + "\\" + month_file(m);
    if (m == 12) expected += " entstanden!";
    EXPECT_EQ(line(s, m + 1), expected);
  }
  EXPECT_TRUE(blank_rows(s, 14, 14));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(line(s, 15 + k), advice[k]);
  EXPECT_TRUE(blank_rows(s, 24, 25));
  EXPECT_TRUE(colours(s, 1, 1, 36, light_grey));
  EXPECT_TRUE(colours(s, 23, 1, 33, light_grey));

  std::set<std::string> expected_files;
  for (int m = 1; m <= 12; ++m) expected_files.insert(month_file(m));
  EXPECT_EQ(files_beside(s), expected_files);
  EXPECT_EQ(fs::file_size(s.dir / "01_24.txt"), 4742u);

  // An arrow key and letters are passed over: still waiting, nothing drawn.
  const std::string before_keys = s.dump();
  s.type("\x1b[A");
  s.type("abq");
  s.pump_for(300);
  EXPECT_TRUE(s.running());
  EXPECT_EQ(s.dump(), before_keys);

  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()));
  expect_closing_screen(s);
  EXPECT_TRUE(modes_restored(s));
  // While it ran, the program had the terminal in raw mode.
  EXPECT_EQ(at_start.c_lflag & (ICANON | ECHO), 0u);
}

TEST(TerminalE2E, YearOutOfRangeShowsMessageAndWritesNothing) {
  const struct {
    const char* year;
    const char* message;
  } cases[] = {{"1900", below_1901}, {"2051", above_2050}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    pty_session s;
    ASSERT_TRUE(at_separator_prompt(s));
    ASSERT_TRUE(at_year_prompt(s, "90"));
    ASSERT_TRUE(at_esc_prompt(s, c.year, 7));
    EXPECT_TRUE(blank_rows(s, 1, 2));
    EXPECT_EQ(line(s, 3), c.message);
    EXPECT_TRUE(blank_rows(s, 4, 6));
    EXPECT_TRUE(blank_rows(s, 8, 25));
    EXPECT_TRUE(files_beside(s).empty());
    EXPECT_TRUE(s.running());
    s.type("\x1b");
    EXPECT_TRUE(s.wait_exit());
  }
}

TEST(TerminalE2E, NonDigitAtSeparatorPromptSkipsTheYear) {
  // The key that is not a number ends up as the year input's first key: the
  // year stays 0. A letter leaves the ESC wait waiting; ESC also ends it.
  const struct {
    const char* key;
    bool ends_at_once;
  } cases[] = {{"x", false}, {"\x1b", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ends_at_once ? "ESC" : "letter");
    pty_session s;
    ASSERT_TRUE(at_separator_prompt(s));
    s.type(c.key);
    if (c.ends_at_once) {
      ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
      expect_closing_screen(s);
    } else {
      ASSERT_TRUE(
          with_screen(s.wait_for([&] { return line(s, 7) == esc_prompt; }), s, "ESC prompt"));
      EXPECT_EQ(line(s, 3), below_1901);
      EXPECT_TRUE(s.running());
    }
    EXPECT_TRUE(files_beside(s).empty());
  }
}

TEST(TerminalE2E, LongSeparatorInputWrapsToNextRow) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("123456789012345");
  ASSERT_TRUE(with_screen(s.wait_text(22, 1, "45"), s, "wrapped digits"));
  EXPECT_TRUE(s.text(21).starts_with(separator_prompt));
  EXPECT_EQ(s.text(21, 68, 80), "1234567890123");
  EXPECT_TRUE(colours(s, 21, 68, 80, light_red));
  EXPECT_TRUE(colours(s, 22, 1, 2, light_red));
  EXPECT_EQ(s.cursor(), (screen_pos{22, 3}));
}

TEST(TerminalE2E, MonthFileThatCannotBeOpenedEndsTheList) {
  pty_session s;
  fs::create_directory(s.dir / "03_24.txt");
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024", 18));
  EXPECT_TRUE(blank_rows(s, 1, 7));
  EXPECT_EQ(line(s, 8), " Monats-Textdatei l\xC3\xA4\xC3\x9Ft sich nicht speichern! entstanden!");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(line(s, 10 + k), advice[k]);
  EXPECT_EQ(files_beside(s), (std::set<std::string>{"01_24.txt", "02_24.txt", "03_24.txt"}));
  EXPECT_TRUE(fs::is_directory(s.dir / "03_24.txt"));
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit());
}

TEST(TerminalE2E, CtrlCEndsBySignalWithTerminalRestored) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("9");
  ASSERT_TRUE(with_screen(s.wait_text(21, 68, "9"), s, "separator echo"));
  s.type("\x03");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on Ctrl-C"));
  ASSERT_TRUE(WIFSIGNALED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_EQ(WTERMSIG(s.wait_status()), SIGINT);
  EXPECT_TRUE(modes_restored(s));
}

TEST(TerminalE2E, RedirectedOutputGoesToTheFile) {
  pty_options opt;
  opt.shell_command = "exec ./tepa.exe > out.txt";
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  EXPECT_EQ(s.text(2, 1, 39), "Hier kann man sich einen Monatskalender");

  // The year screen is cleared, its prompt goes to the file: the year's
  // digits echo from the top-left corner.
  s.type("90\r");
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return s.cursor() == screen_pos{1, 1} && line(s, 21).empty();
  }),
                          s, "cleared year screen"));
  EXPECT_TRUE(blank_rows(s, 1, 25));
  s.type("2024");
  ASSERT_TRUE(with_screen(s.wait_text(1, 1, "2024"), s, "year echo"));
  EXPECT_TRUE(colours(s, 1, 1, 4, light_red));

  s.type("\r");
  ASSERT_TRUE(
      with_screen(s.wait_for([&] { return fs::exists(s.dir / "12_24.txt") && line(s, 1).empty(); }),
                  s, "list written"));
  EXPECT_TRUE(blank_rows(s, 1, 25));
  EXPECT_TRUE(s.running());
  s.type("\x1b");
  ASSERT_TRUE(s.wait_exit());
  EXPECT_TRUE(blank_rows(s, 1, 25));

  // The texts as the program passes them, each LF written as CR LF.
  auto crlf = [](std::string t) {
    std::string r;
    for (char ch : t) r += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return r;
  };
  std::string expected = crlf("\r\n\nGeben Sie das Jahr ganzzahlig (4-stellig) ein ") +
                         crlf("  \r\nund starten die Berechnung mit RETURN : ") +
                         " Es sind folgende Text-Monats-Files:";
  for (int m = 1; m <= 12; ++m) expected += crlf("\r\n " + dos_form(s.dir) + "\\" + month_file(m));
  expected += " entstanden!" + crlf("\r\n\n") + advice[0] + crlf("\r\n");
  for (int k = 2; k < 8; ++k) expected += crlf("\r\n") + advice[k];
  expected += crlf("\r\n") + esc_prompt + crlf(std::string(10, '\n')) + std::string(16, ' ');

  const std::string out = slurp(s.dir / "out.txt");
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  const std::string second_line = std::string(18, ' ') + "\r\n" + std::string(16, ' ');
  EXPECT_NE(out.find(second_line, expected.size()), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\r\n\r\n\r\n")) << out;
}

TEST(TerminalE2E, SmallTerminalNeverScrolls) {
  pty_options opt;
  opt.rows = 24;
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  EXPECT_TRUE(blank_rows(s, 1, 1));
  EXPECT_EQ(line(s, 2), "Hier kann man sich einen Monatskalender ohne Feiertage erstellen.");
  EXPECT_EQ(s.scrolled_lines(), 0);

  ASSERT_TRUE(at_year_prompt(s, "90"));
  EXPECT_TRUE(blank_rows(s, 1, 2));
  EXPECT_EQ(line(s, 3), "Geben Sie das Jahr ganzzahlig (4-stellig) ein");
  EXPECT_EQ(s.scrolled_lines(), 0);

  ASSERT_TRUE(at_esc_prompt(s, "2024", 23));
  EXPECT_EQ(line(s, 1), " Es sind folgende Text-Monats-Files:");
  EXPECT_EQ(line(s, 2), " " + dos_form(s.dir) + "\\01_24.txt");
  EXPECT_EQ(s.scrolled_lines(), 0);

  s.type("\x1b");
  ASSERT_TRUE(s.wait_exit());
  EXPECT_TRUE(blank_rows(s, 1, 10));
  EXPECT_NE(s.text(11, 17, 17), " ") << s.dump();
  EXPECT_EQ(s.cursor(), (screen_pos{15, 1}));
  EXPECT_EQ(s.scrolled_lines(), 0);
}

TEST(TerminalE2E, NoColorDrawsWithoutColours) {
  pty_options opt;
  opt.no_color = true;
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("90");
  ASSERT_TRUE(with_screen(s.wait_text(21, 68, "90"), s, "separator echo"));
  for (int row : {2, 17, 21}) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(s.fg(row, col), colour_default) << "row " << row << " col " << col;
      ASSERT_EQ(s.bg(row, col), colour_default) << "row " << row << " col " << col;
    }
  }
}

}  // namespace
