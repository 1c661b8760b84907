#include "support/dialogue.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/dos_fs.h"
#include "ohne/globals.h"
#include "ohne/ohne.h"
#include "support/files.h"
#include "support/month_facts.h"
#include "text/cp437.h"
#include "text/size_hint.h"

namespace {

// The DOS machine as the session's program finds it: its own file in the
// current directory, which is the session's folder. Month files are written
// to /dev/null; a directory of their name in the folder cannot be opened.
class beside_program_view : public dos_view {
 public:
  beside_program_view(const std::filesystem::path& d, const std::string& dos_dir)
      : dir_(d), dos_dir_(dos_dir.empty() ? dos_form(d) : dos_dir) {}
  char current_drive() const override { return 'C'; }
  std::string current_dir(char) const override { return dos_dir_.substr(3); }
  bool find_first(const std::string& path) const override {
    return upper(path) == upper(dos_dir_ + "\\tepa.exe");
  }
  std::string path_variable() const override { return ""; }
  int open_file(const std::string& path) override {
    const std::string name = path.substr(path.rfind('\\') + 1);
    if (std::filesystem::is_directory(dir_ / name)) return -1;
    return open("/dev/null", O_WRONLY | O_CLOEXEC);
  }
  // Only a directory in a month file's place fails.
  replace_failure last_failure() const override { return replace_failure::folder_in_the_way; }
  bool write_file(int, const void*, std::size_t) override { return true; }
  bool close_file(int handle) override { return close(handle) == 0; }
  void remove_file(int handle) override { close(handle); }

 private:
  std::filesystem::path dir_;
  std::string dos_dir_;
};

std::string scripted;
std::size_t scripted_at = 0;
// Points into the result of screens_for while that function runs and is null otherwise, so
// scripted_key may only be called during that run.
std::vector<console_model>* recorded = nullptr;

int scripted_key() {
  // Recorded before the check for the end of the script, so even an empty script yields the first
  // screen.
  recorded->push_back(con);
  if (scripted_at >= scripted.size()) return -1;
  return static_cast<unsigned char>(scripted[scripted_at++]);
}

// The terminal's colour index of a DOS colour 0-15, as the program sends it.
int shown_colour(int dos) {
  // DOS has blue in bit 0 and red in bit 2, the terminal the other way round; bit 3, the bright
  // one, stays. Light red 12 becomes 8 + 1 = 9, and yellow 14 becomes 8 + 3 = 11.
  constexpr int ansi_of_dos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (dos & 8) + ansi_of_dos[dos & 7];
}

// The terminal row (from 1) of the size hint over the view of m whose
// top-left is the model's row top + 1, column left + 1: the first row whose
// cells under the hint are blank and that the cursor is not on, else the
// first row, or the last when the cursor is on the first; 0 for none.
int hint_row(const console_model& m, int rows, int top, int left, int width) {
  const int cursor_row = std::clamp(m.cur_y, 1, screen_rows) - top;
  if (width == 0 || rows < 2) return 0;
  for (int r = 1; r <= rows; ++r) {
    bool blank = r != cursor_row;
    for (int c = 0; blank && c < width; ++c) {
      const unsigned char ch = m.cells[r - 1 + top][left + c].ch;
      blank = ch == ' ' || ch == 0;
    }
    if (blank) return r;
  }
  return cursor_row == 1 ? rows : 1;
}

// Why the terminal does not show the model, or "" when it does. While the
// program runs on a terminal smaller than the screen, the size hint stands
// at the left of a row of the view (hint_row), black on light grey.
std::string model_mismatch(const pty_session& s, const console_model& m, int top, int left) {
  const int rows = std::min(s.opt.rows, screen_rows - top);
  const int cols = std::min(s.opt.cols, screen_cols - left);
  const std::string hint = s.ended ? "" : size_hint_text(s.opt.rows, s.opt.cols);
  const int hint_width = std::min(cols, static_cast<int>(hint.size()));
  const int hint_at = hint_row(m, rows, top, left, hint_width);
  for (int r = 1; r <= s.opt.rows; ++r) {
    for (int c = 1; c <= s.opt.cols; ++c) {
      const std::string got = s.text(r, c, c);
      std::string want = " ";
      int fg = colour_default, bg = colour_default;
      if (r == hint_at && c <= hint_width) {
        want = std::string(cp437_glyph(static_cast<unsigned char>(hint[c - 1])));
        if (!s.opt.no_color) {
          fg = shown_colour(size_hint_attr & 0x0F);
          bg = shown_colour((size_hint_attr >> 4) & 0x07);
        }
      } else if (r <= rows && c <= cols) {
        const cell& x = m.cells[r - 1 + top][c - 1 + left];
        want = std::string(cp437_glyph(x.ch));
        if (!s.opt.no_color) {
          fg = shown_colour(x.attr & 0x0F);
          bg = shown_colour((x.attr >> 4) & 0x07);
        }
      } else {
        fg = s.fg(r, c);  // beyond the screen only the glyph counts
        bg = s.bg(r, c);
      }
      if (got != want || s.fg(r, c) != fg || s.bg(r, c) != bg) {
        return "row " + std::to_string(r) + " col " + std::to_string(c) + ": \"" + got + "\" fg " +
               std::to_string(s.fg(r, c)) + " bg " + std::to_string(s.bg(r, c)) + ", expected \"" +
               want + "\" fg " + std::to_string(fg) + " bg " + std::to_string(bg);
      }
    }
  }
  const screen_pos want{std::clamp(m.cur_y, 1, screen_rows) - top,
                        std::clamp(m.cur_x, 1, screen_cols) - left};
  if (s.cursor() != want) {
    return "cursor expected at row " + std::to_string(want.row) + " col " +
           std::to_string(want.col);
  }
  return "";
}

}  // namespace

bool at_key_wait(pty_session& s) { return s.opt.foreign_program || s.wait_key_wait(); }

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
  }) && at_key_wait(s);
  return with_screen(ok, s, "separator prompt");
}

::testing::AssertionResult at_year_prompt(pty_session& s, const std::string& length) {
  s.type(length + "\r");
  const bool ok = s.wait_for([&] {
    return s.cursor() == screen_pos{4, 41} && line(s, 4) == year_prompt;
  }) && at_key_wait(s);
  return with_screen(ok, s, "year prompt");
}

::testing::AssertionResult at_esc_prompt(pty_session& s, const std::string& year, int row) {
  // The separator length changes nothing on the screen after its prompt.
  if (row == 0) row = screens_for(s, "90\r" + year + "\r").waits.back().cur_y;
  s.type(year + "\r");
  const bool ok = s.wait_for([&] {
    return line(s, row) == esc_prompt && s.cursor() == screen_pos{row, 34};
  }) && at_key_wait(s);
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
  // Flags and control characters are compared one by one, so line speeds and padding bytes in
  // termios do not count.
  if (a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
      a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "before: " << describe(a) << "\nnow:    " << describe(b)
         << (std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) != 0 ? "\ncontrol characters differ" : "");
}

bool screen_has(const pty_session& s, const std::string& text) {
  for (int row = 1; row <= s.opt.rows; ++row) {
    // Each row is searched by itself, so a text that wraps onto the next row is not found.
    if (s.text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

expected_screens screens_for(const pty_session& s, const std::string& typed,
                             const std::string& dos_dir) {
  expected_screens e;
  const console_hooks hooks = con_hooks;
  reset_globals();
  console_reset();
  con_hooks = console_hooks{};
  con_hooks.read_key = scripted_key;
  scripted = typed;
  scripted_at = 0;
  recorded = &e.waits;
  beside_program_view view(s.dir, dos_dir);
  program_main(view);
  e.last = con;
  recorded = nullptr;
  con_hooks = hooks;
  console_reset();
  reset_globals();
  return e;
}

std::string model_row(const console_model& m, int row) {
  std::string t;
  for (int col = 0; col < screen_cols; ++col) t += cp437_glyph(m.cells[row - 1][col].ch);
  return t;
}

::testing::AssertionResult shows_model(pty_session& s, const console_model& m, int top, int left) {
  const bool ok = s.wait_for([&] { return model_mismatch(s, m, top, left).empty(); });
  // The mismatch is worked out anew after the wait, so a failure describes the screen as it stood
  // at the end.
  return with_screen(ok, s,
                     "the terminal does not show the model: " + model_mismatch(s, m, top, left));
}

std::set<std::string> files_beside(const pty_session& s) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(s.dir)) {
    if (e.path().filename() != "tepa.exe") names.insert(e.path().filename().string());
  }
  return names;
}
