// The Windows program under wine on a pseudo-terminal: at every point where
// it waits, its screen matches the Linux build's cell for cell, and Ctrl-C
// gives the terminal back; redirected into a file, its texts are in the
// console's code page. Wine shows the Windows console on the terminal;
// it sends attribute 7 as the terminal's default colours, which therefore
// count as light grey on black here.
//
// Needs the Windows build and wine: OHNE_WINDOWS_PROGRAM names the built
// tepa.exe, WINEPREFIX a prepared prefix (its server started beforehand,
// under the same TMPDIR as this test);
// OHNE_WINE the wine loader, /usr/lib/wine/wine64 when unset. Without them
// the tests are skipped. Wine runs with the test runner's HOME, where it
// keeps files of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen/console.h"
#include "support/dialogue.h"
#include "support/files.h"
#include "support/month_facts.h"
#include "support/pty_session.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

constexpr int light_grey = 7;
constexpr int black = 0;

std::string env_or(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What the tests lack to run, empty when they have it all.
std::string missing_windows_build() {
  const std::string program = env_or("OHNE_WINDOWS_PROGRAM", "");
  if (program.empty() || !fs::exists(program)) return "OHNE_WINDOWS_PROGRAM names no file";
  if (env_or("WINEPREFIX", "").empty()) return "WINEPREFIX is not set";
  if (!fs::exists(env_or("OHNE_WINE", "/usr/lib/wine/wine64"))) return "no wine loader";
  return "";
}

#define REQUIRE_WINDOWS_BUILD()                           \
  do {                                                    \
    const std::string why = missing_windows_build();      \
    if (!why.empty()) FAIL() << "Windows build: " << why; \
  } while (0)

// The command that runs `program` (the Windows program and its arguments)
// under wine in the session's directory. Wine writes to the terminal in the
// locale's character set, so the locale is UTF-8. Its home is the test
// runner's, not the session's folder: the first start after the wine server
// itself started puts wine's own files (.config, .local) into the home.
// Its TMPDIR is the test runner's too: this wine finds the prefix's server
// in a folder under TMPDIR (the prefix's file "wineserver" names it), so a
// program started without it would look under /tmp, find no server and
// start a second one on the same prefix, with the registry as last saved
// (no PATH yet: cmd finds no chcp) and processes that the runner's wine
// programs (the key presser) cannot see.
std::string wine_command(const std::string& program) {
  // Made absolute: wine runs in the session's folder, not the runner's.
  const std::string tmpdir = env_or("TMPDIR", "");
  return "exec env WINEPREFIX=" + quoted(env_or("WINEPREFIX", "")) +
         " HOME=" + quoted(env_or("HOME", env_or("WINEPREFIX", "").c_str())) +
         (tmpdir.empty() ? "" : " TMPDIR=" + quoted(fs::absolute(tmpdir).string())) +
         " WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d LC_ALL=C.UTF-8 " +
         quoted(env_or("OHNE_WINE", "/usr/lib/wine/wine64")) + " " + program;
}

// A session whose tepa.exe is the Windows program, run by wine, or by the
// console probe beside it when `probe` is set.
std::unique_ptr<pty_session> windows_session(pty_options opt = {}, bool probe = false) {
  const fs::path program = env_or("OHNE_WINDOWS_PROGRAM", "");
  opt.shell_command =
      wine_command(probe ? "./console_probe.exe tepa.exe report.txt" : "./tepa.exe");
  opt.foreign_program = true;
  auto s = std::make_unique<pty_session>(opt);
  std::error_code ec;
  fs::copy_file(program, s->dir / "tepa.exe", fs::copy_options::overwrite_existing, ec);
  if (probe)
    fs::copy_file(program.parent_path() / "console_probe.exe", s->dir / "console_probe.exe", ec);
  return s;
}

using session_maker = std::function<std::unique_ptr<pty_session>()>;

// Whether the program has echoed exactly one 9 after its separator prompt,
// as it draws it: in its colour (light red) unless colours are off, the
// cursor after it. Wherever the view stands, the 9 is the row's last glyph.
bool program_echoed_nine(const pty_session& s) {
  const std::string row = line(s, 21);
  if (!row.ends_with("\" : 9")) return false;
  const int col = s.cursor().col - 1;
  if (s.cursor().row != 21 || s.text(21, col, col) != "9") return false;
  return s.opt.no_color || s.fg(21, col) == 9;
}

// A Windows session from `make`, started and at its separator prompt, its
// first digit 9 typed and echoed by the program. Wine's console leaves the
// terminal as it found it, echoing, until the program's first console read,
// which can come well after the prompt shows, under load seconds later: a
// key typed before it is echoed by the terminal as well as by the program.
// So the 9 is typed once the terminal's echo is off. A run spoiled all the
// same (a key lost or shown twice) is started afresh, the key typed a
// little later each time. Null when no run came out right.
std::unique_ptr<pty_session> windows_at_first_digit(const session_maker& make) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::unique_ptr<pty_session> s = make();
    if (!s->start()) return nullptr;
    if (!s->wait_for(
            [&] { return s->cursor().row == 21 && line(*s, 21).ends_with("\"starten\" :"); }))
      continue;
    if (!s->wait_for([&] { return (s->modes_now().c_lflag & ECHO) == 0; })) continue;
    s->pump_for(150 * attempt);
    s->type("9");
    // Wine's own echo comes first, in the console's colours, the program's
    // after it: "99". A key that was lost shows nothing: that run is given
    // up after a while, ample for an echo on a loaded machine.
    s->wait_for([&] { return program_echoed_nine(*s) || line(*s, 21).ends_with("99"); }, 10000);
    if (program_echoed_nine(*s)) return s;
  }
  return nullptr;
}

// The directory as the program shows it: Linux's drive C: is the root,
// under wine the root is drive Z:.
std::string shown_dir(const pty_session& s, bool wine) {
  std::string d = dos_form(s.dir);
  if (wine) d[0] = 'Z';
  return d;
}

int fg_seen(const pty_session& s, int row, int col) {
  const int c = s.fg(row, col);
  return c == colour_default ? light_grey : c;
}

int bg_seen(const pty_session& s, int row, int col) {
  const int c = s.bg(row, col);
  return c == colour_default ? black : c;
}

// The random end of the session's folder name, as the program shows it.
std::string random_part(const pty_session& s) {
  const std::string root = dos_form(s.root);
  return root.substr(root.size() - 6);
}

void mask_all(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.replace(at, part.size(), "<rnd>");
}

// Masks each whole `dir` in the rows, also where a long one wraps from a row
// into the next, and the beginning of one that runs past the view's right
// edge: its characters become '#', each row keeping its length.
void mask_across_rows(std::vector<std::string>& rows, const std::string& dir) {
  std::string joined;
  for (const std::string& r : rows) joined += r;
  for (auto at = joined.find(dir); at != std::string::npos; at = joined.find(dir, at + dir.size()))
    joined.replace(at, dir.size(), std::string(dir.size(), '#'));
  std::size_t from = 0;
  for (std::string& r : rows) {
    r = joined.substr(from, r.size());
    from += r.size();
    for (std::size_t k = std::min(dir.size(), r.size()); k >= 2; --k) {
      if (r.ends_with(dir.substr(0, k))) {
        r.replace(r.size() - k, k, std::string(k, '#'));
        break;
      }
    }
  }
}

// Both terminals show the same glyphs in the same colours, the cursor in the
// same cell; each program's own directory counts as the same text.
::testing::AssertionResult same_screen(const pty_session& lin, const pty_session& win) {
  const int rows = std::min(lin.opt.rows, screen_rows);
  const int cols = std::min(lin.opt.cols, screen_cols);
  const std::string lin_dir = shown_dir(lin, false);
  const std::string win_dir = shown_dir(win, true);
  auto fail = [&](const std::string& what) {
    return ::testing::AssertionFailure() << what << "\nLinux:\n"
                                         << lin.dump() << "Windows:\n"
                                         << win.dump();
  };
  std::vector<std::string> lin_rows, win_rows;
  for (int row = 1; row <= rows; ++row) {
    lin_rows.push_back(lin.text(row));
    win_rows.push_back(win.text(row));
  }
  mask_across_rows(lin_rows, lin_dir);
  mask_across_rows(win_rows, win_dir);
  for (int row = 1; row <= rows; ++row) {
    std::string a = lin_rows[row - 1], b = win_rows[row - 1];
    // A view moved to the right shows only the end of a path: the random
    // end of each session's folder name counts as the same text too.
    mask_all(a, random_part(lin));
    mask_all(b, random_part(win));
    if (a != b) return fail("row " + std::to_string(row) + " differs");
    for (int col = 1; col <= cols; ++col) {
      if (fg_seen(lin, row, col) != fg_seen(win, row, col) ||
          bg_seen(lin, row, col) != bg_seen(win, row, col)) {
        return fail("colours differ at row " + std::to_string(row) + " col " + std::to_string(col));
      }
    }
  }
  if (lin.cursor() != win.cursor()) return fail("cursor differs");
  return ::testing::AssertionSuccess();
}

// Waits until the Windows program's terminal shows what the Linux one shows
// once that one waits for a key (or has ended) with all it drew read.
::testing::AssertionResult comes_to_same_screen(pty_session& lin, pty_session& win) {
  if (lin.running()) {
    if (!lin.wait_key_wait()) return with_screen(false, lin, "the Linux program waits for no key");
  } else {
    lin.drain();
  }
  if (win.wait_for([&] { return static_cast<bool>(same_screen(lin, win)); }))
    return ::testing::AssertionSuccess();
  return same_screen(lin, win);
}

TEST(WindowsScreensE2E, NormalRunMatchesLinuxAtEveryWait) {
  REQUIRE_WINDOWS_BUILD();
  pty_session lin;
  ASSERT_TRUE(at_separator_prompt(lin));
  const auto win = windows_at_first_digit([] { return windows_session(); });
  ASSERT_TRUE(win) << "the Windows program never took its first key";
  lin.type("9");
  EXPECT_TRUE(comes_to_same_screen(lin, *win));

  ASSERT_TRUE(at_year_prompt(lin, "0"));
  ASSERT_TRUE(at_year_prompt(*win, "0"));
  EXPECT_TRUE(comes_to_same_screen(lin, *win));

  ASSERT_TRUE(at_esc_prompt(lin, "2024"));
  ASSERT_TRUE(at_esc_prompt(*win, "2024"));
  EXPECT_TRUE(comes_to_same_screen(lin, *win));
  EXPECT_EQ(files_beside(*win), files_beside(lin));

  // An arrow key and F1 are passed over: still waiting, the screen as it
  // was. What wine makes of them cannot be seen from here; 0.7 s after its
  // console has taken them the program still runs.
  win->type("\x1b[A");
  win->type("\x1bOP");
  ASSERT_TRUE(win->wait_for([&] { return win->unread_input() == 0; }));
  win->pump_for(700);
  EXPECT_TRUE(win->running());
  EXPECT_TRUE(comes_to_same_screen(lin, *win));

  lin.type("\x1b");
  win->type("\x1b");
  ASSERT_TRUE(with_screen(lin.wait_exit(), lin, "Linux program did not end on ESC"));
  ASSERT_TRUE(with_screen(win->wait_exit(), *win, "Windows program did not end on ESC"));
  EXPECT_TRUE(comes_to_same_screen(lin, *win));
  EXPECT_TRUE(WIFEXITED(win->wait_status()) && WEXITSTATUS(win->wait_status()) == 0)
      << "wait status " << win->wait_status();
}

// The console probe's report: "name value" lines.
std::map<std::string, std::string> read_report(const fs::path& file) {
  std::map<std::string, std::string> r;
  std::ifstream in(file);
  std::string name, value;
  while (in >> name >> value) r[name] = value;
  return r;
}

// A console smaller than the screen (a Windows Terminal window, whose buffer
// is its window) shows the view that follows the cursor, as a Linux terminal
// does: at 80 x 24 with paths that wrap, the ESC prompt on row 25 comes into
// sight; at 60 x 25 so do the echoed digits on the right.
TEST(WindowsScreensE2E, SmallConsoleViewFollowsTheCursor) {
  REQUIRE_WINDOWS_BUILD();
  const struct {
    int rows, cols;
    int dos_path_length;
  } sizes[] = {{24, 80, 70}, {25, 60, 0}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + " x " + std::to_string(z.rows));
    pty_options opt;
    opt.rows = z.rows;
    opt.cols = z.cols;
    opt.dos_path_length = z.dos_path_length;
    pty_session lin(opt);
    ASSERT_TRUE(lin.start());
    const auto win = windows_at_first_digit([&] { return windows_session(opt); });
    ASSERT_TRUE(win) << "the Windows program never took its first key";
    lin.type("9");
    ASSERT_TRUE(comes_to_same_screen(lin, *win));
    for (const char* keys : {"0", "\r", "2024", "\r"}) {
      SCOPED_TRACE(keys);
      lin.type(keys);
      win->type(keys);
      ASSERT_TRUE(comes_to_same_screen(lin, *win));
    }
    if (z.rows == 24) {
      EXPECT_EQ(line(*win, 24), esc_prompt) << "the model's row 25";
    }
    // The window smaller than the screen carries the hint of its size.
    const std::string hint = "Fenster zu klein (" + std::to_string(z.cols) + " x " +
                             std::to_string(z.rows) +
                             "): bitte auf 80 x 25 vergr\xC3\xB6\xC3\x9F"
                             "ern";
    EXPECT_TRUE(screen_has(*win, hint)) << win->dump();
    lin.type("\x1b");
    win->type("\x1b");
    ASSERT_TRUE(with_screen(lin.wait_exit(), lin, "Linux program did not end on ESC"));
    ASSERT_TRUE(with_screen(win->wait_exit(), *win, "Windows program did not end on ESC"));
    EXPECT_TRUE(comes_to_same_screen(lin, *win));
    EXPECT_FALSE(screen_has(*win, "Fenster zu klein")) << "the last screen is left without it";
    EXPECT_EQ(win->scrolled_lines(), 0);
  }
}

// Started after `color 1E`: the introduction's first clear fills the screen
// in the attribute under the cursor, so the blank rows below the heading
// stay yellow on blue, as on DOS, while the heading and the texts have their
// own colours.
TEST(WindowsScreensE2E, StartsInTheAttributeFoundUnderTheCursor) {
  REQUIRE_WINDOWS_BUILD();
  auto win = windows_session();
  win->opt.shell_command = wine_command("cmd /c 'color 1E & tepa.exe'");
  ASSERT_TRUE(at_separator_prompt(*win));
  constexpr int yellow = 11, blue = 4;  // the terminal's colour numbers
  for (int row : {3, 12, 25}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(win->fg(row, 80), yellow);
    EXPECT_EQ(win->bg(row, 80), blue);
  }
  EXPECT_EQ(bg_seen(*win, 2, 1), black) << "the heading on black";
  EXPECT_EQ(win->text(4, 1, 3), "F\xC3\xBCr");
  EXPECT_EQ(fg_seen(*win, 4, 1), light_grey);
  EXPECT_EQ(bg_seen(*win, 4, 1), black);
  win->type("\x03");
  EXPECT_TRUE(win->wait_exit());
}

namespace {

// The whole dialogue with standard output sent elsewhere: `linux_output`
// and `windows_output` are what follows each program in the shell's command
// (`| cat`, `> liste.txt`). Each screen is drawn on the terminal as the
// Linux build draws it, to the last one after ESC; returns the Windows
// session, ended, or null when it never took its first key.
std::unique_ptr<pty_session> dialogue_with_output(const std::string& linux_output,
                                                  const std::string& windows_output) {
  pty_options lin_opt;
  lin_opt.shell_command = "exec ./tepa.exe " + linux_output;
  pty_session lin(lin_opt);
  EXPECT_TRUE(at_separator_prompt(lin));
  auto win = windows_at_first_digit([&] {
    auto s = windows_session();
    s->opt.shell_command = wine_command("./tepa.exe") + " " + windows_output;
    return s;
  });
  if (!win) {
    ADD_FAILURE() << "the Windows program never took its first key";
    return nullptr;
  }
  lin.type("9");
  EXPECT_TRUE(comes_to_same_screen(lin, *win));
  for (const char* keys : {"0\r", "2024\r"}) {
    SCOPED_TRACE(keys);
    lin.type(keys);
    win->type(keys);
    EXPECT_TRUE(comes_to_same_screen(lin, *win));
  }
  EXPECT_TRUE(screen_has(*win, esc_prompt));
  lin.type("\x1b");
  win->type("\x1b");
  EXPECT_TRUE(lin.wait_exit());
  EXPECT_TRUE(win->wait_exit());
  EXPECT_TRUE(comes_to_same_screen(lin, *win));
  return win;
}

}  // namespace

// Standard output into a pipe whose reader writes onto the same terminal
// (`| cat`): the texts go to the pipe, and at each wait the whole screen is
// drawn over the reader's copy, as on Linux.
TEST(WindowsScreensE2E, OutputThroughAPipeKeepsEveryScreen) {
  REQUIRE_WINDOWS_BUILD();
  dialogue_with_output("| cat", "| cat");
}

// Standard output into a file while the user sits at the console
// (`tepa > liste.txt`): the dialogue is drawn on the console as on the Linux
// terminal, screen by screen, and the file holds the texts with CR LF line
// ends, never CR CR LF.
TEST(WindowsScreensE2E, OutputIntoAFileKeepsEveryScreen) {
  REQUIRE_WINDOWS_BUILD();
  const auto win = dialogue_with_output("> liste.txt", "> liste.txt");
  ASSERT_TRUE(win);
  const std::string texts = slurp(win->dir / "liste.txt");
  EXPECT_NE(texts.find("\r\n PROGRAMM BEENDEN MIT ESC-TASTE !\r\n"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("\r\r"), std::string::npos) << texts;
  for (std::size_t at = texts.find('\n'); at != std::string::npos; at = texts.find('\n', at + 1))
    EXPECT_TRUE(at > 0 && texts[at - 1] == '\r') << "a bare LF at byte " << at;
}

// Ctrl-C while the month files are written (32767 dashes, about 15 MB) is
// acted on at the next wait: the list that is due is drawn first, every
// file is whole, and the program ends as Windows ends it on Ctrl-C. So that
// the Ctrl-C lands inside the month loop, the program is held stopped from
// its first file until the Ctrl-C has been typed. The window's title names
// the program while it runs and is given back.
TEST(WindowsScreensE2E, CtrlCInTheMonthLoopShowsTheListFirst) {
  REQUIRE_WINDOWS_BUILD();
  const auto win = windows_at_first_digit([] { return windows_session(); });
  ASSERT_TRUE(win) << "the Windows program never took its first key";
  win->type("3276");  // after the first 9: 93276, which counts as 32767
  ASSERT_TRUE(at_year_prompt(*win, ""));
  win->type("2024\r");
  // The first file appears: the loop runs.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(pty_session::default_timeout_ms);
  while (!fs::exists(win->dir / "01_24.txt") && std::chrono::steady_clock::now() < deadline)
    usleep(500);
  ASSERT_EQ(kill(win->pid, SIGSTOP), 0);
  const bool in_loop = !fs::exists(win->dir / "12_24.txt");
  win->type("\x03");
  // Taken from the terminal by wine's console while the program is held.
  ASSERT_TRUE(win->wait_for([&] { return win->unread_input() == 0; }));
  ASSERT_EQ(kill(win->pid, SIGCONT), 0);
  ASSERT_TRUE(with_screen(win->wait_exit(), *win, "program did not end"));
  EXPECT_TRUE(in_loop) << "the loop had ended before the Ctrl-C";
  ASSERT_TRUE(WIFEXITED(win->wait_status())) << "wait status " << win->wait_status();
  EXPECT_EQ(WEXITSTATUS(win->wait_status()), 0x3A) << "STATUS_CONTROL_C_EXIT's low byte";
  EXPECT_TRUE(screen_has(*win, esc_prompt)) << win->dump();
  EXPECT_TRUE(screen_has(*win, "12_24.txt")) << win->dump();
  for (int m = 1; m <= 12; ++m) {
    const fs::path f = win->dir / month_file_name(m, "24");
    ASSERT_TRUE(fs::exists(f)) << f;
  }
  EXPECT_TRUE(modes_restored(*win));

  // Wine shows a console's title as the terminal's (OSC 0).
  const std::string out = win->output();
  const std::string set = "\x1b]0;Monatskalender ohne Feiertage\a";
  const std::size_t at = out.find(set);
  EXPECT_NE(at, std::string::npos) << "the title was not set";
  EXPECT_NE(out.rfind("\x1b]0;"), at) << "the title was not given back";
}

TEST(WindowsScreensE2E, RangeErrorMatchesLinux) {
  REQUIRE_WINDOWS_BUILD();
  for (const char* year : {"1900", "2051"}) {
    SCOPED_TRACE(year);
    pty_session lin;
    ASSERT_TRUE(at_separator_prompt(lin));
    const auto win = windows_at_first_digit([] { return windows_session(); });
    ASSERT_TRUE(win) << "the Windows program never took its first key";
    ASSERT_TRUE(at_year_prompt(lin, "90"));
    ASSERT_TRUE(at_year_prompt(*win, "0"));
    ASSERT_TRUE(at_esc_prompt(lin, year, 7));
    ASSERT_TRUE(at_esc_prompt(*win, year, 7));
    EXPECT_TRUE(comes_to_same_screen(lin, *win));
    EXPECT_TRUE(files_beside(*win).empty());
    win->type("\x1b");
    EXPECT_TRUE(win->wait_exit());
  }
}

TEST(WindowsScreensE2E, ConsoleGivenBackOnEveryWayOut) {
  REQUIRE_WINDOWS_BUILD();
  // The probe gives the console a state of its own, runs the program in it
  // and reports the state it finds afterwards. Ctrl-C ends the program as
  // Windows does (STATUS_CONTROL_C_EXIT), the cursor left where the model's
  // stood: after the echo on row 21, or row 15 below the closing screen.
  // ESC after the separator length leaves the year unread: status 2.
  const struct {
    const char* name;
    const char* key;
    const char* exit_code;
    int row, col;
  } cases[] = {{"CtrlC", "\x03", "c000013a", 21, 69}, {"Esc", "\x1b", "2", 15, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto win = windows_at_first_digit([] { return windows_session({}, true); });
    ASSERT_TRUE(win) << "the Windows program never took its first key";
    win->type(c.key);
    ASSERT_TRUE(with_screen(win->wait_exit(), *win, "probe did not end"));
    auto r = read_report(win->dir / "report.txt");
    ASSERT_FALSE(r.empty()) << "no report from the probe";
    EXPECT_EQ(r["exit"], c.exit_code);
    for (const char* what : {"mode", "attr", "cursor_size", "cursor_visible"}) {
      EXPECT_EQ(r[std::string("after_") + what], r[std::string("before_") + what]) << what;
    }
    EXPECT_EQ(r["after_row"], std::to_string(c.row));
    EXPECT_EQ(r["after_col"], std::to_string(c.col));
    EXPECT_TRUE(modes_restored(*win));
  }
}

TEST(WindowsScreensE2E, NoColorDrawsInTheTerminalsColours) {
  REQUIRE_WINDOWS_BUILD();
  pty_options opt;
  opt.no_color = true;
  // Its first digit's echo is light red with colours.
  const auto win = windows_at_first_digit([&] { return windows_session(opt); });
  ASSERT_TRUE(win) << "the Windows program never took its first key";
  EXPECT_EQ(win->text(2, 40, 55), " ohne Feiertage ");
  for (int row = 1; row <= screen_rows; ++row) {
    for (int col = 1; col <= screen_cols; ++col) {
      ASSERT_EQ(win->fg(row, col), colour_default) << "row " << row << " col " << col;
      ASSERT_EQ(win->bg(row, col), colour_default) << "row " << row << " col " << col;
    }
  }
  win->type("\x03");
  EXPECT_TRUE(win->wait_exit());
}

// Redirected into a file in a console, as `tepa > liste.txt` in cmd, the
// texts are written in the console's output code page, so that `type
// liste.txt` in that console shows the umlauts right ("für", not "f├╝r"):
// after `chcp 850` the code page's bytes (ü 0x81), after `chcp 65001`
// UTF-8. Keys come from a file; the console is the terminal's.
TEST(WindowsScreensE2E, RedirectedOutputIsInTheConsolesCodePage) {
  REQUIRE_WINDOWS_BUILD();
  const struct {
    const char* code_page;
    std::string advice;  // the advice line's words as liste.txt holds them
  } cases[] = {{"850",
                "f\x81r Schriftgr\x94\xE1"
                "e 14"},
               {"65001",
                "f\xC3\xBCr Schriftgr\xC3\xB6\xC3\x9F"
                "e 14"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("chcp ") + c.code_page);
    pty_options opt;
    opt.rows = 50;  // room for the texts below the closing screen
    auto win = windows_session(opt);
    std::ofstream(win->dir / "keys.txt", std::ios::binary) << "90\r2024\r\x1b";
    win->opt.shell_command =
        wine_command(std::string("cmd /c 'chcp ") + c.code_page +
                     " >nul & tepa.exe <keys.txt >liste.txt & type liste.txt'");
    ASSERT_TRUE(win->start());
    ASSERT_TRUE(with_screen(win->wait_exit(), *win, "cmd did not end"));
    EXPECT_NE(slurp(win->dir / "liste.txt").find(c.advice), std::string::npos);
    EXPECT_TRUE(screen_has(*win,
                           " TIMES NEW ROMAN als Schriftart // f\xC3\xBCr Schriftgr\xC3\xB6\xC3\x9F"
                           "e 14"))
        << win->dump();
    EXPECT_TRUE(screen_has(*win, " Ausdruck im L\xC3\xA4ngsformat A4!")) << win->dump();
    EXPECT_EQ(files_beside(*win).size(), 14u);  // the twelve month files, keys.txt, liste.txt
  }
}

// tepa-pdf in a console window of its own is titled "Monatskalender als
// PDF" and waits with "Weiter mit beliebiger Taste" before the window
// closes, for a key that types: it reads Shift, Ctrl and Alt pressed alone,
// Alt+Tab, the mouse wheel turned over the window and the window getting
// the focus, and goes on waiting, and an "x" typed on the terminal ends it.
// The modifiers and the other events come from a helper beside the program
// that puts them into the window's console as the console would (a
// terminal cannot send them) and reports once the program has read them
// all, or that it ended with some of them unread. The helper has left the
// console before the "x": attached to a console whose program ends, a wine
// process could hang on its way out.
TEST(WindowsScreensE2E, TepaPdfsOwnWindowWaitsForAKeyThatTypes) {
  REQUIRE_WINDOWS_BUILD();
  const fs::path build = fs::absolute(env_or("OHNE_WINDOWS_PROGRAM", "")).parent_path();
  pty_options opt;
  opt.shell_command = wine_command("./tepa-pdf.exe");
  opt.foreign_program = true;
  pty_session s(opt);
  fs::copy_file(build / "tepa-pdf.exe", s.dir / "tepa-pdf.exe");
  std::ofstream(s.dir / "01_24.txt", std::ios::binary) << "Januar\r\n";
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(with_screen(s.wait_for([&] { return line(s, 2) == "Weiter mit beliebiger Taste"; }),
                          s, "no wait before the window closes"));
  EXPECT_EQ(line(s, 1), "01_24.pdf: 1 Seite");
  // Wine shows a console's title as the terminal's (OSC 0).
  EXPECT_NE(s.output().find("\x1b]0;Monatskalender als PDF\a"), std::string::npos)
      << "the window was not titled";
  command_options keys;
  keys.cwd = s.dir;
  // Longer than the helper's own patience, so that its report comes out.
  keys.timeout_ms = 360000;
  const command_result r =
      run_command({"env", "WINEPREFIX=" + env_or("WINEPREFIX", ""), "WINEDEBUG=-all",
                   "WINEDLLOVERRIDES=winedbg.exe=d", env_or("OHNE_WINE", "/usr/lib/wine/wine64"),
                   (build / "press_keys.exe").string(), "tepa-pdf.exe", "keys.txt"},
                  keys);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(slurp(s.dir / "keys.txt"), "read\r\n");
  ASSERT_TRUE(s.running()) << "tepa-pdf ended on a key that types nothing";
  EXPECT_EQ(line(s, 2), "Weiter mit beliebiger Taste");
  s.type("x");
  EXPECT_TRUE(with_screen(s.wait_exit(), s, "tepa-pdf did not end after the x"));
  EXPECT_TRUE(fs::exists(s.dir / "01_24.pdf"));
}

}  // namespace
