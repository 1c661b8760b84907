// The built program on a pseudo-terminal: at each point where the program
// waits, the terminal shows the screen model the dialogue computes for the
// same keys (what stands where on the model is the screen tests' business);
// the files it leaves, the streams it writes and the terminal's state after
// it ends. Screen texts read back from the terminal are UTF-8.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/dialogue.h"
#include "support/files.h"
#include "support/month_facts.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

// The DOS keys of a whole run: 90 dashes, the year 2024, ESC.
const std::string whole_run = "90\r2024\r\x1b";
// Where in whole_run the program waits with something new to show: the
// introduction, its echo, the year prompt, its echo, the list.
constexpr std::size_t at_intro = 0, after_separator = 2, at_year = 3, after_year = 7, at_list = 8;

// The top row of the view at the model's cursor on a terminal of `rows`: as
// near the top as holds the cursor. Where the session's folder is long
// (a long TMPDIR), the list's lines wrap and its ESC prompt moves down.
int view_top(const console_model& m, int rows) { return std::max(0, m.cur_y - rows); }

// Waits until process `pid` waits for the reader of its output (it sleeps in
// a poll() of no descriptor, as it does while it lets its output drain) or
// has ended; false when neither came within the sessions' deadline.
bool waits_for_its_reader(pid_t pid) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(pty_session::default_timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    const process_info p = process_of(pid);
    if (p.state == 0 || p.state == 'Z') return true;
    const bool polls = p.syscall == SYS_ppoll
#ifdef SYS_poll
                       || p.syscall == SYS_poll
#endif
        ;
    if (p.state == 'S' && polls && p.args[1] == 0) return true;
    usleep(1000);
  }
  return false;
}

std::set<std::string> twelve_files() {
  std::set<std::string> names;
  for (int m = 1; m <= 12; ++m) names.insert(month_file_name(m, "24"));
  return names;
}

// The bytes the plain texts of whole_run give on a redirected standard
// output, up to the closing screen's first line: each line end of the texts,
// CR LF or LF alone, as one LF, the host's.
std::string texts_of_whole_run(const pty_session& s) {
  auto crlf = [](std::string t) {
    for (auto at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", at)) t.erase(at, 1);
    return t;
  };
  const char* const advice[] = {
      " Es macht sich gut mit einem normalen Text-Editor oder dem Programm WORD.",
      " Die Einstellungen sind dann wie folgt:",
      " TIMES NEW ROMAN als Schriftart // f\xC3\xBCr Schriftgr\xC3\xB6\xC3\x9F"
      "e 14",
      " Ausdruck im L\xC3\xA4ngsformat A4! ->Quer geht auch. Strich-Zeichen-L\xC3\xA4nge "
      "beachten<-",
      " Die Seiten oben oder unten beschneiden.",
      " Und dann die jeweils 2 Seiten l\xC3\xA4ngs (quer) zusammenkleben.",
  };
  std::string t = crlf("\r\n\nGeben Sie das Jahr ganzzahlig (4-stellig) ein ") +
                  crlf("  \r\nund starten die Berechnung mit RETURN : ") +
                  " Es sind folgende Text-Monats-Files:";
  for (int m = 1; m <= 12; ++m)
    t += crlf("\r\n " + dos_form(s.dir) + "\\" + month_file_name(m, "24"));
  t += " entstanden!" + crlf("\r\n\n") + " Diese Files kann man jeweils einzeln ausdrucken !" +
       crlf("\r\n");
  for (const char* line_text : advice) t += crlf("\r\n") + line_text;
  t += crlf("\r\n") + esc_prompt + crlf(std::string(10, '\n')) + std::string(16, ' ');
  return t;
}

// The texts of whole_run stand in `out`, with the closing screen's lines.
::testing::AssertionResult holds_the_texts(const std::string& out, const pty_session& s) {
  const std::string expected = texts_of_whole_run(s);
  if (out.substr(0, expected.size()) != expected) {
    return ::testing::AssertionFailure() << "texts differ:\n" << out;
  }
  const std::string second_line = std::string(18, ' ') + "\n" + std::string(16, ' ');
  if (out.find(second_line, expected.size()) == std::string::npos || !out.ends_with("\n\n\n")) {
    return ::testing::AssertionFailure() << "closing lines differ:\n" << out;
  }
  if (out.find('\r') != std::string::npos) {
    return ::testing::AssertionFailure() << "a CR in the texts' line ends:\n" << out;
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalE2E, NormalRunShowsTheModelAtEveryWait) {
  pty_session s;
  // After the list an arrow key, Alt+Q, letters and Ctrl-S are passed over,
  // then ESC.
  const expected_screens e = screens_for(s, std::string("90\r2024\r\0H\0\x10"
                                                        "abq\x13\x1b",
                                                        17));
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(shows_model(s, e.at(at_intro)));
  const termios at_start = s.modes_now();

  s.type("90");
  ASSERT_TRUE(shows_model(s, e.at(after_separator)));
  s.type("\r");
  ASSERT_TRUE(shows_model(s, e.at(at_year)));
  s.type("2024");
  ASSERT_TRUE(shows_model(s, e.at(after_year)));
  s.type("\r");
  ASSERT_TRUE(shows_model(s, e.at(at_list)));
  EXPECT_EQ(files_beside(s), twelve_files());
  EXPECT_TRUE(whole_size(fs::file_size(s.dir / "01_24.txt"), 90));

  s.type("\x1b[A");
  s.type("\x1bq");
  s.type("abq");
  // Ctrl-S is a key like the others: it does not halt the output, so the
  // closing screen still comes.
  s.type("\x13");
  // Every key read and passed over: the program waits at ESC again.
  ASSERT_TRUE(with_screen(s.wait_key_wait(), s, "the ESC wait ended before ESC"));
  EXPECT_TRUE(shows_model(s, e.at(e.waits.size() - 1)));

  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()));
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_EQ(s.cursor(), (screen_pos{15, 1})) << "the shell's prompt goes on here";
  EXPECT_TRUE(modes_restored(s));
  // While it ran, the program had the terminal in raw mode, flow control
  // off.
  EXPECT_EQ(at_start.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(at_start.c_iflag & IXON, 0u);
}

// Dialogues that end without the month list: the screen the program waits
// on at the ESC prompt, and no month file.
TEST(TerminalE2E, DialoguesWithoutAListShowTheirMessage) {
  const struct {
    const char* name;
    const char* typed;
  } cases[] = {
      {"year 1900", "90\r1900\r"},
      {"year 2051", "90\r2051\r"},
      // The letter ends up as the year input's first key: the year stays 0.
      {"letter at the separator prompt", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pty_session s;
    const expected_screens e = screens_for(s, c.typed);
    ASSERT_TRUE(at_separator_prompt(s));
    s.type(c.typed);
    ASSERT_TRUE(shows_model(s, e.waits.back()));
    EXPECT_TRUE(s.running());
    EXPECT_TRUE(files_beside(s).empty());
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(shows_model(s, screens_for(s, std::string(c.typed) + "\x1b").last));
  }
}

TEST(TerminalE2E, EscAtTheSeparatorPromptEndsAtOnce) {
  pty_session s;
  const expected_screens e = screens_for(s, "\x1b");
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_TRUE(files_beside(s).empty());
}

TEST(TerminalE2E, LongSeparatorInputWrapsToNextRow) {
  pty_session s;
  const expected_screens e = screens_for(s, "123456789012345");
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("123456789012345");
  ASSERT_TRUE(shows_model(s, e.at(15)));
  EXPECT_EQ(s.cursor(), (screen_pos{22, 3}));
}

TEST(TerminalE2E, MonthFileThatCannotBeOpenedEndsTheList) {
  pty_session s;
  fs::create_directory(s.dir / "03_24.txt");
  const expected_screens e = screens_for(s, "90\r2024\r");
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("90\r2024\r");
  ASSERT_TRUE(shows_model(s, e.waits.back()));
  EXPECT_TRUE(screen_has(s, "Monats-Textdatei l\xC3\xA4\xC3\x9Ft sich nicht speichern!"));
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

// Output to a regular file while the user sits at the terminal: the
// dialogue is drawn there as on a plain run, at every wait, and the file
// holds the texts.
TEST(TerminalE2E, RedirectedOutputGoesToTheFileAndTheScreen) {
  pty_options opt;
  opt.shell_command = "exec ./tepa.exe > liste.txt";
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(shows_model(s, e.at(at_intro)));
  s.type("90\r");
  ASSERT_TRUE(shows_model(s, e.at(at_year)));
  s.type("2024");
  ASSERT_TRUE(shows_model(s, e.at(after_year)));
  s.type("\r");
  ASSERT_TRUE(shows_model(s, e.at(at_list)));
  EXPECT_EQ(files_beside(s).count("01_24.txt"), 1u);
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_EQ(s.cursor(), (screen_pos{15, 1}));
  EXPECT_TRUE(holds_the_texts(slurp(s.dir / "liste.txt"), s));
  EXPECT_TRUE(modes_restored(s));
}

// Output piped through tee, which writes the texts onto the same terminal:
// the screens are still as designed at every wait, the file holds the
// texts, and the shell's prompt comes on row 15 under the closing text.
TEST(TerminalE2E, OutputPipedThroughTeeKeepsEveryScreen) {
  pty_options opt;
  opt.shell_command = "./tepa.exe | tee liste.txt";
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("90\r");
  ASSERT_TRUE(shows_model(s, e.at(at_year)));
  s.type("2024");
  ASSERT_TRUE(shows_model(s, e.at(after_year)));
  EXPECT_EQ(s.text(4, 41, 44), "2024");
  s.type("\r");
  ASSERT_TRUE(shows_model(s, e.at(at_list)));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "pipeline did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()));
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_NE(s.text(11, 17, 17), " ");
  EXPECT_EQ(s.cursor(), (screen_pos{15, 1}));
  EXPECT_TRUE(holds_the_texts(slurp(s.dir / "liste.txt"), s));
  EXPECT_TRUE(modes_restored(s));
}

// Output into a socket whose reader, like tee, writes what it takes onto
// the same terminal, and takes it only once the program waits for it to be
// taken: the texts go into the screen as well, and before each wait the
// program lets the socket drain and then paints the whole screen over the
// reader's copy.
TEST(TerminalE2E, OutputIntoASocketKeepsEveryScreen) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  pty_options opt;
  opt.stdout_fd = fds[1];
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  close(fds[1]);
  std::string texts;
  std::thread reader([&] {
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, pty_session::default_timeout_ms) <= 0) return;
      if (!waits_for_its_reader(s.pid)) return;
      char buf[4096];
      const ssize_t n = recv(fds[0], buf, sizeof buf, MSG_PEEK);
      if (n <= 0) return;
      [[maybe_unused]] const ssize_t shown = write(s.slave, buf, static_cast<std::size_t>(n));
      texts.append(buf,
                   static_cast<std::size_t>(recv(fds[0], buf, static_cast<std::size_t>(n), 0)));
    }
  });
  s.type("90\r");
  EXPECT_TRUE(shows_model(s, e.at(at_year)));
  s.type("2024\r");
  EXPECT_TRUE(shows_model(s, e.at(at_list)));
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit());
  reader.join();
  close(fds[0]);
  EXPECT_TRUE(WIFEXITED(s.wait_status()));
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_TRUE(holds_the_texts(texts, s));
}

// The keypad in application mode, as another program left it: its digits
// and Enter type the separator length and the year.
TEST(TerminalE2E, KeypadInApplicationModeTypesNumbers) {
  pty_options opt;
  opt.shell_command = "printf '\\033='; exec ./tepa.exe";
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  for (VTermKey k : {VTERM_KEY_KP_9, VTERM_KEY_KP_0, VTERM_KEY_KP_ENTER, VTERM_KEY_KP_2,
                     VTERM_KEY_KP_0, VTERM_KEY_KP_2, VTERM_KEY_KP_4, VTERM_KEY_KP_ENTER}) {
    s.press(k);
  }
  ASSERT_TRUE(shows_model(s, e.at(at_list)));
  EXPECT_EQ(files_beside(s), twelve_files());
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit());
}

// What is typed after the final ESC, in the same burst, is left for the
// shell that reads the terminal next.
TEST(TerminalE2E, TypeAheadAfterTheLastKeyReachesTheShell) {
  pty_options opt;
  opt.shell_command = "./tepa.exe; PS1='$ ' exec bash --norc --noprofile -i";
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  s.type("\x1b echo ok-$((6*7))\r");
  ASSERT_TRUE(with_screen(s.wait_for([&] { return screen_has(s, "ok-42"); }), s,
                          "the shell did not run the typed command"));
  s.type("exit\r");
  EXPECT_TRUE(s.wait_exit());
}

// A closed standard input is the end of input: the program runs to its end
// on its own, the terminal never in raw mode.
TEST(TerminalE2E, ClosedStandardInputEndsLikeAnEmptyOne) {
  pty_options opt;
  opt.shell_command = "exec ./tepa.exe <&-";
  pty_session s(opt);
  const expected_screens e = screens_for(s, "");
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end by itself"));
  ASSERT_TRUE(WIFEXITED(s.wait_status()));
  EXPECT_EQ(WEXITSTATUS(s.wait_status()), 2);  // no year was read
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_TRUE(modes_restored(s));
  EXPECT_TRUE(files_beside(s).empty());
}

// 80 x 24 with a folder whose DOS path has 70 characters (more under a long
// TMPDIR): every path line wraps, the list scrolls the screen, and the view
// follows the cursor down to the ESC prompt on row 25; nothing scrolls the
// terminal.
TEST(TerminalE2E, ShortTerminalShowsTheEscPromptOfLongPaths) {
  pty_options opt;
  opt.rows = 24;
  opt.dos_path_length = 70;
  pty_session s(opt);
  ASSERT_GE(dos_form(s.dir).size(), 70u);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(shows_model(s, e.at(at_intro)));
  s.type("90\r2024\r");
  ASSERT_EQ(e.at(at_list).cur_y, 25) << "the model's ESC prompt is on row 25";
  ASSERT_TRUE(shows_model(s, e.at(at_list), 1));
  EXPECT_EQ(line(s, 24), esc_prompt);
  EXPECT_EQ(files_beside(s), twelve_files());
  s.type("\x1b");
  ASSERT_TRUE(s.wait_exit());
  // The closing screen's cursor on row 15 brings the view back to the top.
  EXPECT_TRUE(shows_model(s, e.last));
  EXPECT_EQ(s.scrolled_lines(), 0);
}

// A terminal that tells no size, 0 in either direction (a serial line, some
// emulators), is taken for 80 x 24: with long paths the ESC prompt on the
// model's row 25 comes into sight one row down.
TEST(TerminalE2E, TerminalWithoutASizeCountsAsEightyByTwentyFour) {
  const struct {
    int rows, cols;  // as the terminal tells them
  } told[] = {{0, 0}, {0, 80}, {24, 0}};
  for (const auto& z : told) {
    SCOPED_TRACE(std::to_string(z.cols) + " x " + std::to_string(z.rows));
    pty_options opt;
    opt.rows = 24;
    opt.cols = 80;
    opt.reported_rows = z.rows;
    opt.reported_cols = z.cols;
    opt.dos_path_length = 70;
    pty_session s(opt);
    const expected_screens e = screens_for(s, whole_run);
    ASSERT_TRUE(at_separator_prompt(s));
    ASSERT_TRUE(shows_model(s, e.at(at_intro)));
    s.type("90\r2024\r");
    ASSERT_TRUE(shows_model(s, e.at(at_list), 1));
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.scrolled_lines(), 0);
  }
}

// 60 x 20: at each prompt the view stands as near to the top-left as holds
// the cursor; a resize in between applies the rule to the new size.
TEST(TerminalE2E, SmallTerminalViewFollowsTheCursor) {
  pty_options opt;
  opt.rows = 20;
  opt.cols = 60;
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(s.start());
  // Separator prompt on row 21, column 68: one row down, eight columns on.
  ASSERT_TRUE(shows_model(s, e.at(at_intro), 1, 8));
  EXPECT_EQ(s.cursor(), (screen_pos{20, 60}));
  s.type("90");
  ASSERT_TRUE(shows_model(s, e.at(after_separator), 1, 10));

  ASSERT_TRUE(s.resize(24, 80));
  ASSERT_TRUE(shows_model(s, e.at(after_separator), 0, 0));
  ASSERT_TRUE(s.resize(20, 60));
  ASSERT_TRUE(shows_model(s, e.at(after_separator), 1, 10));

  // The year prompt, row 4, column 41, fits the view at the top-left.
  s.type("\r");
  ASSERT_TRUE(shows_model(s, e.at(at_year), 0, 0));
  s.type("2024\r");
  // The ESC prompt on row 23, column 34 (further down where the paths wrap):
  // three rows down, no column on.
  ASSERT_TRUE(shows_model(s, e.at(at_list), view_top(e.at(at_list), 20), 0));
  s.type("\x1b");
  ASSERT_TRUE(s.wait_exit());
  // The closing screen's cursor on row 15, column 1: the top-left.
  EXPECT_TRUE(shows_model(s, e.last, 0, 0));
  EXPECT_EQ(s.scrolled_lines(), 0);
}

// Narrow terminals: once the dialogue has moved on from the separator
// prompt, whose cursor stands on column 70 after the digits, the list's
// heading and paths are shown from column 1, whole, wherever the cursor
// allows it.
TEST(TerminalE2E, NarrowTerminalShowsTheListWhole) {
  const struct { int rows, cols; } sizes[] = {{25, 60}, {10, 40}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + " x " + std::to_string(z.rows));
    pty_options opt;
    opt.rows = z.rows;
    opt.cols = z.cols;
    pty_session s(opt);
    const expected_screens e = screens_for(s, whole_run);
    ASSERT_TRUE(s.start());
    s.type("90");
    ASSERT_TRUE(shows_model(s, e.at(after_separator), std::max(0, 21 - z.rows), 70 - z.cols));
    s.type("\r2024\r");
    // The view at the ESC prompt (row 23, column 34, further down where the
    // paths wrap): at 25 rows the top, at 10 rows 13 rows down.
    const int list_top = view_top(e.at(at_list), z.rows);
    ASSERT_TRUE(shows_model(s, e.at(at_list), list_top, 0));
    // The heading and each path, where the screen still has them on a row
    // of their own that the view can hold whole: under a long TMPDIR the
    // paths are wider than the terminal, and their lines scroll the heading
    // off the screen.
    std::vector<std::string> model_rows;
    for (int row = 1; row <= screen_rows; ++row)
      model_rows.push_back(model_row(e.at(at_list), row));
    auto on_a_row = [&](const std::string& text) {
      return text.size() <= static_cast<std::size_t>(z.cols) &&
             std::any_of(model_rows.begin(), model_rows.end(),
                         [&](const std::string& r) { return r.starts_with(text); });
    };
    if (list_top == 0) {
      const std::string heading = " Es sind folgende Text-Monats-Files:";
      if (on_a_row(heading)) {
        EXPECT_TRUE(screen_has(s, heading)) << s.dump();
      }
      for (int m = 1; m <= 12; ++m) {
        const std::string path = " " + dos_form(s.dir) + "\\" + month_file_name(m, "24");
        if (!on_a_row(path)) continue;
        bool whole = false;
        for (int row = 1; row <= z.rows; ++row) whole = whole || line(s, row).starts_with(path);
        EXPECT_TRUE(whole) << path << "\n" << s.dump();
      }
    }
    s.type("\x1b");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(shows_model(s, e.last, std::max(0, 15 - z.rows), 0));
    EXPECT_EQ(s.scrolled_lines(), 0);
  }
}

TEST(TerminalE2E, NoColorDrawsWithoutColours) {
  pty_options opt;
  opt.no_color = true;
  pty_session s(opt);
  const expected_screens e = screens_for(s, whole_run);
  ASSERT_TRUE(at_separator_prompt(s));
  s.type("90");
  EXPECT_TRUE(shows_model(s, e.at(after_separator)));
}

}  // namespace
