#include "text/renderer.h"

#include <algorithm>

#include "text/cp437.h"

namespace {

// DOS numbers its colours black, blue, green, cyan, red, magenta, brown, light
// grey; ANSI black, red, green, yellow, blue, magenta, cyan, white. Each DOS
// colour's ANSI number, so that the colour and not the number is kept.
constexpr int ansi_of_dos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr const char* hide_cursor = "\x1b[?25l";
constexpr const char* show_cursor = "\x1b[?25h";
// Line wrap off while painting: a glyph in the terminal's last column then
// never moves the cursor on, so not even the bottom-right cell can scroll.
constexpr const char* wrap_off = "\x1b[?7l";
constexpr const char* wrap_on = "\x1b[?7h";
constexpr const char* sgr_reset = "\x1b[0m";

// Appends n in decimal.
void append_int(std::string& out, int n) { out += std::to_string(n); }

// Cursor to a 1-based row and column; column 1 is the default and left out.
void move_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_int(out, row);
  if (col != 1) {
    out += ';';
    append_int(out, col);
  }
  out += 'H';
}

// The SGR number of the foreground of DOS attribute a: 30-37, or 90-97 for
// the bright colours of its bit 3.
int ansi_fg(int a) {
  const int fg = a & 0x0F;
  return fg < 8 ? 30 + ansi_of_dos[fg] : 90 + ansi_of_dos[fg - 8];
}
// The SGR number of the background of DOS attribute a, bits 4-6: 40-47.
int ansi_bg(int a) { return 40 + ansi_of_dos[(a >> 4) & 0x07]; }

// One SGR that brings the terminal from drawing in `from` (-1: unknown) to
// the DOS attribute `to`: foreground in bits 0-3, background in bits 4-6,
// blink in bit 7. From an unknown colour it starts with a reset and names
// all of them; otherwise only what changes (25: blink off).
void set_attr(std::string& out, int from, int to) {
  out += "\x1b[";
  bool first = true;
  auto param = [&](int n) {
    if (!first) out += ';';
    append_int(out, n);
    first = false;
  };
  if (from < 0) param(0);
  if (from < 0 || ansi_fg(from) != ansi_fg(to)) param(ansi_fg(to));
  if (from < 0 || ansi_bg(from) != ansi_bg(to)) param(ansi_bg(to));
  if (to & 0x80) {
    if (from < 0 || !(from & 0x80)) param(5);
  } else if (from >= 0 && (from & 0x80)) {
    param(25);
  }
  out += 'm';
}

// How many bytes a number takes in decimal.
std::size_t digits(int n) { return std::to_string(n).size(); }

// The shortest way to move the cursor from `col` to `to` on the same row
// (both 0-based, to > col): CUF, or CUP to the 1-based row.
void move_right(std::string& out, int row, int col, int to) {
  const int by = to - col;
  const std::size_t cuf = by == 1 ? 3 : 3 + digits(by);
  const std::size_t cup = 3 + digits(row + 1) + (to > 0 ? 1 + digits(to + 1) : 0);
  if (cuf <= cup) {
    out += "\x1b[";
    if (by > 1) append_int(out, by);
    out += 'C';
  } else {
    move_to(out, row + 1, to + 1);
  }
}

// How many bytes move_right() takes for the same move.
std::size_t move_right_size(int row, int col, int to) {
  std::string s;
  move_right(s, row, col, to);
  return s.size();
}

// A larger terminal keeps what lies beside and below the 80 x 25 screen
// blank. That part is erased on its own rather than by clearing the whole
// terminal, as some terminals keep a copy of every cleared screen in their
// scrollback, and the screen is drawn whole again at every view move, resume
// or resize.
void erase_outside(std::string& out, view_area a, const render_options& opt) {
  if (opt.cols > a.cols) {
    for (int r = 1; r <= a.rows; ++r) {
      move_to(out, r, a.cols + 1);
      out += "\x1b[K";
    }
  }
  if (opt.rows > a.rows) {
    move_to(out, a.rows + 1, 1);
    out += "\x1b[J";
  }
}

// Whether the terminal shows the two cells alike: the same glyph and, when
// colours are drawn, the same attribute.
bool same_cell(const cell& x, const cell& y, bool colour) {
  return x.ch == y.ch && (!colour || x.attr == y.attr);
}

}  // namespace

std::string render_frame(const screen_image* shown, const screen_image& next,
                         const render_options& opt, int bells, render_pen& pen) {
  const view_area a = visible(opt);
  if (!shown) pen = render_pen{};  // a full draw starts from a colour reset
  std::string body;
  bool moved = false;     // the body moves the cursor: hidden while painting
  bool last_col = false;  // the body writes the terminal's last column
  auto model_cell = [&](const screen_image& m, int r, int c) -> const cell& {
    return m.cells[r + opt.top][c + opt.left];
  };
  auto changed = [&](int r, int c) {
    return !shown || !same_cell(model_cell(*shown, r, c), model_cell(next, r, c), opt.colour);
  };
  const int rows = std::min(a.rows, screen_rows - opt.top);
  const int cols = std::min(a.cols, screen_cols - opt.left);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (!changed(r, c)) continue;
      const cell& n = model_cell(next, r, c);
      if (pen.row == r && pen.col >= 0 && pen.col < c) {
        // An unchanged gap on the row: written again when that is shorter
        // than the jump and needs no colour change.
        std::string gap;
        bool writable = true;
        for (int g = pen.col; g < c && writable; ++g) {
          const cell& x = model_cell(next, r, g);
          writable = !opt.colour || x.attr == pen.attr;
          gap += cp437_glyph(x.ch);
        }
        if (writable && gap.size() <= move_right_size(r, pen.col, c)) {
          body += gap;
        } else {
          move_right(body, r, pen.col, c);
          moved = true;
        }
      } else if (pen.row != r || pen.col != c) {
        move_to(body, r + 1, c + 1);
        moved = true;
      }
      if (opt.colour && n.attr != pen.attr) {
        set_attr(body, pen.attr, n.attr);
        pen.attr = n.attr;
      }
      body += cp437_glyph(n.ch);
      pen.row = r;
      // Line wrap is off for the last column, where the cursor then stays;
      // taken as unknown, as terminals differ there.
      pen.col = c + 1 < opt.cols ? c + 1 : -1;
      if (c + 1 >= opt.cols) last_col = true;
    }
  }

  std::string out;
  const bool hide = !shown || moved;
  if (hide) out += hide_cursor;
  if (!shown || last_col) out += wrap_off;
  if (!shown) {
    out += sgr_reset;
    erase_outside(out, a, opt);
  }
  out += body;
  if (!shown || last_col) out += wrap_on;
  if (bells > 0) out.append(static_cast<std::size_t>(bells), '\a');
  const view_position cur = cursor_in_view(next, opt);
  const int cur_row = cur.row - 1;
  const int cur_col = cur.col - 1;
  if (pen.row != cur_row || pen.col != cur_col) {
    if (pen.row == cur_row && pen.col >= 0 && pen.col < cur_col) {
      move_right(out, cur_row, pen.col, cur_col);
    } else {
      move_to(out, cur.row, cur.col);
    }
    pen.row = cur_row;
    pen.col = cur_col;
  }
  if (hide) out += show_cursor;
  return out;
}

std::string render_restore(const screen_image& m, const render_options& opt) {
  std::string out = sgr_reset;
  out += wrap_on;
  const view_position cur = cursor_in_view(m, opt);
  move_to(out, cur.row, cur.col);
  out += show_cursor;
  return out;
}

std::string render_clear() {
  std::string out = sgr_reset;
  out += "\x1b[H\x1b[2J";
  return out;
}
