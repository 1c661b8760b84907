#include "support/dialogue.h"

#include <termios.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

std::string line(const pty_session& s, int row) {
  std::string t = s.text(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

::testing::AssertionResult with_screen(bool ok, const pty_session& s, const std::string& what) {
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << "\n" << s.dump();
}

::testing::AssertionResult at_separator_prompt(pty_session& s) {
  if (!s.start()) return ::testing::AssertionFailure() << "program not started";
  const bool ok = s.wait_for([&] {
    return s.cursor() == screen_pos{21, 68} && s.text(21).starts_with(separator_prompt);
  });
  return with_screen(ok, s, "separator prompt");
}

::testing::AssertionResult at_year_prompt(pty_session& s, const std::string& length) {
  s.type(length + "\r");
  const bool ok = s.wait_for([&] {
    return s.cursor() == screen_pos{4, 41} && line(s, 4) == year_prompt;
  });
  return with_screen(ok, s, "year prompt");
}

::testing::AssertionResult at_esc_prompt(pty_session& s, const std::string& year, int row) {
  s.type(year + "\r");
  const bool ok = s.wait_for([&] {
    return line(s, row) == esc_prompt && s.cursor() == screen_pos{row, 34};
  });
  return with_screen(ok, s, "ESC prompt on row " + std::to_string(row));
}

std::string describe(const termios& t) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "iflag %#x oflag %#x cflag %#x lflag %#x", t.c_iflag, t.c_oflag,
                t.c_cflag, t.c_lflag);
  return buf;
}

::testing::AssertionResult modes_restored(const pty_session& s) {
  const termios a = s.modes_before();
  const termios b = s.modes_now();
  if (a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
      a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "before: " << describe(a) << "\nnow:    " << describe(b)
         << (std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) != 0 ? "\ncontrol characters differ" : "");
}

std::string month_file(int month) {
  return (month < 10 ? "0" : "") + std::to_string(month) + "_24.txt";
}

std::set<std::string> files_beside(const pty_session& s) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(s.dir)) {
    if (e.path().filename() != "tepa.exe") names.insert(e.path().filename().string());
  }
  return names;
}
