// The Windows program under wine on a pseudo-terminal: at every point where
// it waits, its screen matches the Linux build's cell for cell, and Ctrl-C
// gives the terminal back. Wine shows the Windows console on the terminal;
// it sends attribute 7 as the terminal's default colours, which therefore
// count as light grey on black here.
//
// Needs the Windows build and wine: OHNE_WINDOWS_PROGRAM names the built
// tepa.exe, WINEPREFIX a prepared prefix (its server started beforehand);
// OHNE_WINE the wine loader, /usr/lib/wine/wine64 when unset. Without them
// the tests are skipped.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "screen/console.h"
#include "support/dialogue.h"
#include "support/files.h"
#include "support/pty_session.h"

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
// locale's character set, so the locale is UTF-8.
std::string wine_command(const std::string& program) {
  return "exec env WINEPREFIX=" + quoted(env_or("WINEPREFIX", "")) +
         " WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d LC_ALL=C.UTF-8 " +
         quoted(env_or("OHNE_WINE", "/usr/lib/wine/wine64")) + " " + program;
}

// A session whose tepa.exe is the Windows program, run by wine, or by the
// console probe beside it when `probe` is set.
std::unique_ptr<pty_session> windows_session(pty_options opt = {}, bool probe = false) {
  const fs::path program = env_or("OHNE_WINDOWS_PROGRAM", "");
  opt.shell_command =
      wine_command(probe ? "./console_probe.exe tepa.exe report.txt" : "./tepa.exe");
  auto s = std::make_unique<pty_session>(opt);
  std::error_code ec;
  fs::copy_file(program, s->dir / "tepa.exe", fs::copy_options::overwrite_existing, ec);
  if (probe)
    fs::copy_file(program.parent_path() / "console_probe.exe", s->dir / "console_probe.exe", ec);
  return s;
}

// Types the first digit of the separator length at its prompt until the
// echo shows it: wine loses keys typed before the program's first console
// read, and under load that read can come well after the prompt is shown.
// Once one key has arrived, none is lost.
::testing::AssertionResult first_key(pty_session& s) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    s.type("9");
    if (s.wait_text(21, 68, "9", 1000)) return ::testing::AssertionSuccess();
  }
  return with_screen(false, s, "first key never arrived");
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

// Both screens show the same glyphs in the same colours, the cursor in the
// same cell; each program's own directory counts as the same text.
::testing::AssertionResult same_screen(const pty_session& lin, const pty_session& win) {
  const std::string lin_dir = shown_dir(lin, false);
  const std::string win_dir = shown_dir(win, true);
  auto fail = [&](const std::string& what) {
    return ::testing::AssertionFailure() << what << "\nLinux:\n"
                                         << lin.dump() << "Windows:\n"
                                         << win.dump();
  };
  for (int row = 1; row <= screen_rows; ++row) {
    std::string a = lin.text(row), b = win.text(row);
    if (const auto at = a.find(lin_dir); at != std::string::npos)
      a.replace(at, lin_dir.size(), "<dir>");
    if (const auto at = b.find(win_dir); at != std::string::npos)
      b.replace(at, win_dir.size(), "<dir>");
    if (a != b) return fail("row " + std::to_string(row) + " differs");
    for (int col = 1; col <= screen_cols; ++col) {
      if (fg_seen(lin, row, col) != fg_seen(win, row, col) ||
          bg_seen(lin, row, col) != bg_seen(win, row, col)) {
        return fail("colours differ at row " + std::to_string(row) + " col " + std::to_string(col));
      }
    }
  }
  if (lin.cursor() != win.cursor()) return fail("cursor differs");
  return ::testing::AssertionSuccess();
}

TEST(WindowsScreensE2E, NormalRunMatchesLinuxAtEveryWait) {
  REQUIRE_WINDOWS_BUILD();
  pty_session lin;
  auto win = windows_session();
  ASSERT_TRUE(at_separator_prompt(lin));
  ASSERT_TRUE(at_separator_prompt(*win));
  EXPECT_TRUE(same_screen(lin, *win));

  ASSERT_TRUE(at_year_prompt(lin, "90"));
  ASSERT_TRUE(first_key(*win));
  ASSERT_TRUE(at_year_prompt(*win, "0"));
  EXPECT_TRUE(same_screen(lin, *win));

  ASSERT_TRUE(at_esc_prompt(lin, "2024"));
  ASSERT_TRUE(at_esc_prompt(*win, "2024"));
  EXPECT_TRUE(same_screen(lin, *win));
  EXPECT_EQ(files_beside(*win), files_beside(lin));

  // An arrow key and F1 are passed over: still waiting, the screen as it was.
  win->type("\x1b[A");
  win->type("\x1bOP");
  win->pump_for(700);
  EXPECT_TRUE(win->running());
  EXPECT_TRUE(same_screen(lin, *win));

  lin.type("\x1b");
  win->type("\x1b");
  ASSERT_TRUE(with_screen(lin.wait_exit(), lin, "Linux program did not end on ESC"));
  ASSERT_TRUE(with_screen(win->wait_exit(), *win, "Windows program did not end on ESC"));
  EXPECT_TRUE(same_screen(lin, *win));
  EXPECT_TRUE(WIFEXITED(win->wait_status()) && WEXITSTATUS(win->wait_status()) == 0)
      << "wait status " << win->wait_status();
}

TEST(WindowsScreensE2E, RangeErrorMatchesLinux) {
  REQUIRE_WINDOWS_BUILD();
  for (const char* year : {"1900", "2051"}) {
    SCOPED_TRACE(year);
    pty_session lin;
    auto win = windows_session();
    ASSERT_TRUE(at_separator_prompt(lin));
    ASSERT_TRUE(at_separator_prompt(*win));
    ASSERT_TRUE(at_year_prompt(lin, "90"));
    ASSERT_TRUE(first_key(*win));
    ASSERT_TRUE(at_year_prompt(*win, "0"));
    ASSERT_TRUE(at_esc_prompt(lin, year, 7));
    ASSERT_TRUE(at_esc_prompt(*win, year, 7));
    EXPECT_TRUE(same_screen(lin, *win));
    EXPECT_TRUE(files_beside(*win).empty());
    win->type("\x1b");
    EXPECT_TRUE(win->wait_exit());
  }
}

// The console probe's report: "name value" lines.
std::map<std::string, std::string> read_report(const fs::path& file) {
  std::map<std::string, std::string> r;
  std::ifstream in(file);
  std::string name, value;
  while (in >> name >> value) r[name] = value;
  return r;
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
    auto win = windows_session({}, true);
    ASSERT_TRUE(at_separator_prompt(*win));
    ASSERT_TRUE(first_key(*win));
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
  auto win = windows_session(opt);
  ASSERT_TRUE(at_separator_prompt(*win));
  ASSERT_TRUE(first_key(*win));  // its echo is light red with colours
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

}  // namespace
