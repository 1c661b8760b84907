// The built program on a pseudo-terminal under signals, job control and
// resizing: how it ends on a fatal signal at each point where it waits, how it
// stops on Ctrl-Z and comes back, and how it redraws for a new terminal size.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/dialogue.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

const char* const heading = "Hier kann man sich einen Monatskalender ohne Feiertage erstellen.";

std::string screen_text(const pty_session& s) {
  std::string t;
  for (int row = 1; row <= s.opt.rows; ++row) t += line(s, row) + "\n";
  return t;
}

bool raw_mode(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// Terminal output with control bytes spelt out, for failure messages.
std::string visible_bytes(const std::string& out) {
  std::string r;
  for (unsigned char c : out) {
    if (c == 0x1B) {
      r += "\\e";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// The parameters of the last SGR sequence (ESC [ ... m) in out; "none" when
// there is none.
std::string last_sgr(const std::string& out) {
  std::string last = "none";
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) ||
                                out[end] == ';' || out[end] == ':')) {
      ++end;
    }
    if (end < out.size() && out[end] == 'm') last = out.substr(at + 2, end - at - 2);
  }
  return last;
}

// The program gave the terminal back in what it wrote from `from` on: a
// colour reset and the cursor shown, and nothing after them that sets a
// colour or hides the cursor again.
::testing::AssertionResult terminal_given_back(const pty_session& s, std::size_t from) {
  const std::string tail = s.output().substr(std::min(from, s.output().size()));
  const std::size_t shown = tail.rfind("\x1b[?25h");
  const std::size_t hidden = tail.rfind("\x1b[?25l");
  const std::string sgr = last_sgr(tail);
  if (shown != std::string::npos && (hidden == std::string::npos || hidden < shown) &&
      (sgr == "0" || sgr.empty())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "last SGR \"" << sgr << "\"; written since: \"" << visible_bytes(tail) << "\"";
}

// The twelve files of 2024 with 90 dashes each, every one whole: 35 days and
// 1025 + 40 * 90 bytes, or 36 days and 1052 + 41 * 90 bytes when its month
// begins on a Monday.
::testing::AssertionResult twelve_whole_files(const pty_session& s) {
  using namespace std::chrono;
  std::set<std::string> expected;
  for (int m = 1; m <= 12; ++m) expected.insert(month_file(m));
  if (files_beside(s) != expected) {
    auto failure = ::testing::AssertionFailure() << "files:";
    for (const auto& name : files_beside(s)) failure << " " << name;
    return failure;
  }
  for (unsigned m = 1; m <= 12; ++m) {
    const bool long_file = weekday{sys_days{year{2024} / month{m} / 1}} == Monday;
    const std::uintmax_t want = long_file ? 1052 + 41 * 90 : 1025 + 40 * 90;
    const std::uintmax_t size = fs::file_size(s.dir / month_file(static_cast<int>(m)));
    if (size != want) {
      return ::testing::AssertionFailure()
             << month_file(static_cast<int>(m)) << ": " << size << " bytes, expected " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

enum class wait_point { separator, separator_digit, year, esc };

const char* const wait_point_name[] = {"AtSeparator", "AfterOneDigit", "AtYear", "AtEscWait"};

void PrintTo(wait_point at, std::ostream* os) { *os << wait_point_name[static_cast<int>(at)]; }

class SignalsE2EFatal : public ::testing::TestWithParam<std::tuple<int, wait_point>> {};

// A fatal signal at each point where the program waits for a key: it ends by
// that very signal, with the terminal's modes as they were, colours reset,
// the cursor shown where it stood, and no month file left cut off.
TEST_P(SignalsE2EFatal, EndsBySignalWithTerminalGivenBack) {
  const auto [sig, at] = GetParam();
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  if (at == wait_point::separator_digit) {
    s.type("9");
    ASSERT_TRUE(with_screen(s.wait_text(21, 68, "9"), s, "separator echo"));
  }
  if (at == wait_point::year || at == wait_point::esc) {
    ASSERT_TRUE(at_year_prompt(s, "90"));
  }
  if (at == wait_point::esc) {
    ASSERT_TRUE(at_esc_prompt(s, "2024"));
  }

  const std::string screen = screen_text(s);
  const screen_pos cursor = s.cursor();
  const std::size_t mark = s.output().size();
  ASSERT_TRUE(s.send_signal(sig));
  ASSERT_TRUE(with_screen(s.wait_exit(3000), s, "program did not end"));
  ASSERT_TRUE(WIFSIGNALED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_EQ(WTERMSIG(s.wait_status()), sig);
  EXPECT_TRUE(modes_restored(s));
  EXPECT_TRUE(terminal_given_back(s, mark));
  EXPECT_EQ(screen_text(s), screen);
  EXPECT_EQ(s.cursor(), cursor) << s.dump();
  if (at == wait_point::esc) {
    EXPECT_TRUE(twelve_whole_files(s));
  } else {
    EXPECT_TRUE(files_beside(s).empty());
  }
}

std::string fatal_case_name(const ::testing::TestParamInfo<std::tuple<int, wait_point>>& info) {
  const auto [sig, at] = info.param;
  const std::string sig_name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
  return sig_name + "_" + wait_point_name[static_cast<int>(at)];
}

INSTANTIATE_TEST_SUITE_P(SignalsE2E, SignalsE2EFatal,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP),
                                            ::testing::Values(wait_point::separator,
                                                              wait_point::separator_digit,
                                                              wait_point::year, wait_point::esc)),
                         fatal_case_name);

// Ctrl-Z from the keyboard stops the program with the terminal given back;
// SIGCONT brings raw mode and the whole screen back, and the dialogue goes
// on to the end.
TEST(SignalsE2E, CtrlZStopsAndContinueRedraws) {
  pty_options opt;
  opt.job_control = true;
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  // The program leads the terminal's session and is its foreground group, so
  // the terminal's Ctrl-Z goes to it.
  EXPECT_EQ(tcgetsid(s.master), s.pid);
  EXPECT_EQ(tcgetpgrp(s.master), s.pid);
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());

  const std::size_t mark = s.output().size();
  s.type("\x1a");
  ASSERT_TRUE(with_screen(s.wait_stopped(3000), s, "program did not stop on Ctrl-Z"));
  ASSERT_TRUE(WIFSTOPPED(s.stop_status()));
  EXPECT_EQ(WSTOPSIG(s.stop_status()), SIGTSTP);
  EXPECT_TRUE(modes_restored(s));
  EXPECT_FALSE(raw_mode(s.modes_now())) << describe(s.modes_now());
  EXPECT_TRUE(terminal_given_back(s, mark));

  // Whatever shows after the continue, the program drew it then.
  s.clear_screen();
  ASSERT_TRUE(s.send_signal(SIGCONT));
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return line(s, 2) == heading && s.text(21).starts_with(separator_prompt) &&
           s.cursor() == screen_pos{21, 68};
  }),
                          s, "screen not redrawn after SIGCONT"));
  EXPECT_FALSE(s.stopped());
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
  EXPECT_EQ(line(s, 18),
            "Die \xC3\xBC"
            "bliche Standard-L\xC3\xA4nge sind f\xC3\xBCr A4-L\xC3\xA4ngsformat 90 Striche.");

  s.type("90");
  ASSERT_TRUE(with_screen(s.wait_text(21, 68, "90"), s, "separator echo"));
  ASSERT_TRUE(at_year_prompt(s, ""));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  EXPECT_TRUE(twelve_whole_files(s));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(3000), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_TRUE(modes_restored(s));
}

// Without a job-control parent the program's process group is orphaned and
// the system discards the stop: the program must not hang stopped, but keep
// raw mode, redraw and go on taking keys.
TEST(SignalsE2E, CtrlZInOrphanedGroupKeepsRunning) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  s.clear_screen();
  s.type("\x1a");
  ASSERT_TRUE(with_screen(s.wait_text(2, 1, heading, 3000), s, "screen not redrawn after Ctrl-Z"));
  s.pump_for(100);
  EXPECT_TRUE(s.running());
  EXPECT_FALSE(s.stopped());
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
  ASSERT_TRUE(at_year_prompt(s, "90"));
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit(3000));
}

// A cell as the terminal shows it.
struct shown_cell {
  std::string glyph;
  int fg;
  int bg;
  bool operator==(const shown_cell&) const = default;
};

using shown_screen = std::vector<std::vector<shown_cell>>;

shown_screen capture(const pty_session& s, int rows, int cols) {
  shown_screen g(static_cast<std::size_t>(rows));
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      g[static_cast<std::size_t>(row - 1)].push_back(
          {s.text(row, col, col), s.fg(row, col), s.bg(row, col)});
    }
  }
  return g;
}

// The terminal shows `want` at its top-left.
::testing::AssertionResult shows_at_top_left(const pty_session& s, const shown_screen& want) {
  for (std::size_t r = 0; r < want.size(); ++r) {
    for (std::size_t c = 0; c < want[r].size(); ++c) {
      const int row = static_cast<int>(r) + 1;
      const int col = static_cast<int>(c) + 1;
      const shown_cell got{s.text(row, col, col), s.fg(row, col), s.bg(row, col)};
      if (!(got == want[r][c])) {
        return with_screen(false, s,
                           "row " + std::to_string(row) + " col " + std::to_string(col) + ": \"" +
                               got.glyph + "\" fg " + std::to_string(got.fg) + " bg " +
                               std::to_string(got.bg) + ", expected \"" + want[r][c].glyph +
                               "\" fg " + std::to_string(want[r][c].fg) + " bg " +
                               std::to_string(want[r][c].bg));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A smaller terminal shows the top-left part of the 80 x 25 screen, a larger
// one the whole screen at its top-left and blanks around it; neither scrolls.
TEST(SignalsE2E, ResizeRedrawsClippedAtTopLeft) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  const shown_screen intro = capture(s, 25, 80);

  // Blanked first: whatever shows at the new size, the program drew it.
  s.clear_screen();
  ASSERT_TRUE(s.resize(20, 60));
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return s.text(2, 1, 60) == std::string(heading).substr(0, 60) &&
           s.cursor() == screen_pos{20, 60};
  }),
                          s, "not redrawn at 60 x 20"));
  shown_screen part(intro.begin(), intro.begin() + 20);
  for (auto& row : part) row.resize(60);
  EXPECT_TRUE(shows_at_top_left(s, part));
  EXPECT_EQ(s.scrolled_lines(), 0);

  s.clear_screen();
  ASSERT_TRUE(s.resize(30, 100));
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return line(s, 2) == heading && s.cursor() == screen_pos{21, 68};
  }),
                          s, "not redrawn at 100 x 30"));
  EXPECT_TRUE(shows_at_top_left(s, intro));
  for (int row = 1; row <= 30; ++row) {
    const int from = row <= 25 ? 81 : 1;
    EXPECT_EQ(s.text(row, from), std::string(static_cast<std::size_t>(101 - from), ' '))
        << "row " << row << "\n"
        << s.dump();
  }
  EXPECT_EQ(s.scrolled_lines(), 0);
  EXPECT_TRUE(s.running());
}

}  // namespace
