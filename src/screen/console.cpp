#include "screen/console.h"

#include <algorithm>

console_model con;
console_hooks con_hooks;

namespace {

constexpr unsigned char key_bel = 7;
constexpr unsigned char key_bs = 8;
constexpr unsigned char key_lf = 10;
constexpr unsigned char key_cr = 13;

// The attribute of the row that plain output scrolls in at the bottom. The
// DOS teletype fills it with the attribute at the cursor; here it is always
// light grey on black, the attribute every screen with plain output is
// cleared to, so a scroll never depends on what stood under the cursor.
constexpr unsigned char plain_scroll_attr = 7;

// Returns the model's cell at column x, row y, both counted from 1.
cell& cell_at(int x, int y) { return con.cells[y - 1][x - 1]; }

// Moves the rows of the rectangle (inclusive) up by one; its bottom row
// becomes blank in attribute a.
void scroll_up(int left, int top, int right, int bottom, unsigned char a) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x <= right; ++x) cell_at(x, y) = cell_at(x, y + 1);
  }
  for (int x = left; x <= right; ++x) cell_at(x, bottom) = cell{' ', a};
}

// One row down inside the window, scrolling the window at its bottom.
void window_line_feed() {
  if (con.cur_y < con.win_bottom) {
    ++con.cur_y;
  } else {
    scroll_up(con.win_left, con.win_top, con.win_right, con.win_bottom, con.attr);
  }
}

// One row down on the whole screen, scrolling the screen at row 25.
void screen_line_feed() {
  if (con.cur_y < screen_rows) {
    ++con.cur_y;
  } else {
    scroll_up(1, 1, screen_cols, screen_rows, plain_scroll_attr);
  }
}

// Returns whether k is a key the integer input passes over before a number:
// blank, TAB, LF, VT, FF or CR.
bool is_blank_key(int k) {
  return k == ' ' || k == '\t' || k == '\r' || k == '\n' || k == '\v' || k == '\f';
}

// Returns the next key from the keyboard hook, or -1 at the end of input or
// when no keyboard is hooked up.
int keyboard_key() {
  if (con_hooks.read_key == nullptr) return -1;
  const int k = con_hooks.read_key();
  return k < 0 ? -1 : k;
}

// Returns the next key of the integer input: the look-ahead key as it is,
// or a key from the keyboard, echoed at once by console output; -1 at the
// end of input.
int input_key() {
  if (con.look_ahead >= 0) {
    const int k = con.look_ahead;
    con.look_ahead = -1;
    return k;
  }
  const int k = keyboard_key();
  if (k >= 0) {
    const char echo = static_cast<char>(k);
    cprintf(std::string_view(&echo, 1));
  }
  return k;
}

}  // namespace

void console_reset() { con = console_model{}; }

void window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > screen_cols || bottom > screen_rows) return;
  if (left > right || top > bottom) return;
  con.win_left = left;
  con.win_top = top;
  con.win_right = right;
  con.win_bottom = bottom;
  con.cur_x = left;
  con.cur_y = top;
}

void clrscr() {
  for (int y = con.win_top; y <= con.win_bottom; ++y) {
    cell* row = &cell_at(con.win_left, y);
    std::fill(row, row + (con.win_right - con.win_left + 1), cell{' ', con.attr});
  }
  con.cur_x = con.win_left;
  con.cur_y = con.win_top;
}

void textcolor(int c) { con.attr = static_cast<unsigned char>((con.attr & 0x70) | (c & 0x8F)); }

void textbackground(int c) {
  con.attr = static_cast<unsigned char>((con.attr & 0x8F) | ((c << 4) & 0x70));
}

void cprintf(std::string_view text) {
  // Plain output may have left the cursor outside the window; console output
  // goes on from the nearest cell inside it.
  con.cur_x = std::clamp(con.cur_x, con.win_left, con.win_right);
  con.cur_y = std::clamp(con.cur_y, con.win_top, con.win_bottom);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case key_cr:
        con.cur_x = con.win_left;
        break;
      case key_lf:
        window_line_feed();
        break;
      case key_bs:
        if (con.cur_x > con.win_left) --con.cur_x;
        break;
      case key_bel:
        ++con.bells;
        break;
      default:
        cell_at(con.cur_x, con.cur_y) = cell{b, con.attr};
        if (con.cur_x < con.win_right) {
          ++con.cur_x;
        } else {
          con.cur_x = con.win_left;
          window_line_feed();
        }
        break;
    }
  }
}

void dos::printf(std::string_view text) {
  if (con_hooks.plain_out != nullptr) {
    con_hooks.plain_out(text.data(), text.size());
    if (!con_hooks.plain_into_model) return;
  }
  con.cur_x = std::clamp(con.cur_x, 1, screen_cols);
  con.cur_y = std::clamp(con.cur_y, 1, screen_rows);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case key_cr:
        con.cur_x = 1;
        break;
      case key_lf:  // goes out as CR LF
        con.cur_x = 1;
        screen_line_feed();
        break;
      case key_bs:
        if (con.cur_x > 1) --con.cur_x;
        break;
      case key_bel:
        ++con.bells;
        break;
      default:
        cell_at(con.cur_x, con.cur_y).ch = b;  // the cell keeps its attribute
        if (con.cur_x < screen_cols) {
          ++con.cur_x;
        } else {
          con.cur_x = 1;
          screen_line_feed();
        }
        break;
    }
  }
}

int getch() {
  if (con.look_ahead >= 0) {
    const int k = con.look_ahead;
    con.look_ahead = -1;
    return k;
  }
  return keyboard_key();
}

bool cscanf_int(int16_t& v) {
  int k = input_key();
  while (is_blank_key(k)) k = input_key();
  bool negative = false;
  if (k == '+' || k == '-') {
    negative = k == '-';
    k = input_key();
  }
  // The magnitude stops at the edge of the 16-bit range instead of wrapping
  // into the low bits, so 67437 reads as 32767, not as 1901. Further digits
  // are still taken and echoed.
  const int32_t limit = negative ? 32768 : 32767;
  int32_t magnitude = 0;
  bool digits = false;
  while (k >= '0' && k <= '9') {
    digits = true;
    magnitude = std::min(limit, magnitude * 10 + (k - '0'));
    k = input_key();
  }
  if (k >= 0) con.look_ahead = k;
  if (!digits) return false;
  v = static_cast<int16_t>(negative ? -magnitude : magnitude);
  return true;
}
