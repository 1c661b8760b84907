#include "platform/renderer.h"

#include <algorithm>

#include "platform/cp437.h"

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

// The part of the 80 x 25 screen the terminal shows.
struct area {
  int rows;
  int cols;
};

area visible(const render_options& opt) {
  return {std::clamp(opt.rows, 1, screen_rows), std::clamp(opt.cols, 1, screen_cols)};
}

void append_int(std::string& out, int n) { out += std::to_string(n); }

// Cursor to a 1-based row and column.
void move_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_int(out, row);
  out += ';';
  append_int(out, col);
  out += 'H';
}

// One SGR that sets the whole DOS attribute: foreground in bits 0-3,
// background in bits 4-6, blink in bit 7.
void set_attr(std::string& out, unsigned char a) {
  int fg = a & 0x0F;
  int bg = (a >> 4) & 0x07;
  out += "\x1b[0;";
  append_int(out, fg < 8 ? 30 + ansi_of_dos[fg] : 90 + ansi_of_dos[fg - 8]);
  out += ';';
  append_int(out, 40 + ansi_of_dos[bg]);
  if (a & 0x80) out += ";5";
  out += 'm';
}

struct position {
  int row;
  int col;
  bool operator==(const position&) const = default;
};

// The model's cursor cell, 1-based, kept on the screen.
position cursor_cell(const console_model& m) {
  return {std::clamp(m.cur_y, 1, screen_rows), std::clamp(m.cur_x, 1, screen_cols)};
}

// Where the model's cursor stands on the terminal, kept inside the view.
position cursor_of(const console_model& m, area a, const render_options& opt) {
  const position c = cursor_cell(m);
  return {std::clamp(c.row - opt.top, 1, a.rows), std::clamp(c.col - opt.left, 1, a.cols)};
}

// The first shown index of one axis: moved just enough that `at` (0-based)
// is among the `size` shown, and kept inside the `whole`.
int follow(int first, int at, int size, int whole) {
  if (at < first) first = at;
  if (at >= first + size) first = at - size + 1;
  return std::clamp(first, 0, whole - size);
}

// A larger terminal keeps what lies beside and below the 80 x 25 screen
// blank. That part is erased on its own rather than by clearing the whole
// terminal, as some terminals keep a copy of every cleared screen in their
// scrollback, and the screen is drawn whole again at every view move, resume
// or resize.
void erase_outside(std::string& out, area a, const render_options& opt) {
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

bool same_cell(const cell& x, const cell& y, bool colour) {
  return x.ch == y.ch && (!colour || x.attr == y.attr);
}

}  // namespace

bool follow_cursor(render_options& opt, const console_model& m) {
  const area a = visible(opt);
  const position c = cursor_cell(m);
  const int top = follow(opt.top, c.row - 1, a.rows, screen_rows);
  const int left = follow(opt.left, c.col - 1, a.cols, screen_cols);
  const bool moved = top != opt.top || left != opt.left;
  opt.top = top;
  opt.left = left;
  return moved;
}

std::string render_frame(const console_model* shown, const console_model& next,
                         const render_options& opt, int bells) {
  const area a = visible(opt);
  std::string body;
  int term_row = -1;  // where the terminal's cursor stands, 0-based; -1 unknown
  int term_col = -1;
  int term_attr = -1;  // the attribute the terminal draws in; -1 unknown
  for (int r = 0; r < a.rows; ++r) {
    for (int c = 0; c < a.cols; ++c) {
      const int mr = r + opt.top;  // the model's cell shown here
      const int mc = c + opt.left;
      if (mr >= screen_rows || mc >= screen_cols) continue;
      const cell& n = next.cells[mr][mc];
      if (shown && same_cell(shown->cells[mr][mc], n, opt.colour)) continue;
      if (r != term_row || c != term_col) move_to(body, r + 1, c + 1);
      if (opt.colour && n.attr != term_attr) {
        set_attr(body, n.attr);
        term_attr = n.attr;
      }
      body += cp437_glyph(n.ch);
      term_row = r;
      term_col = c + 1 < opt.cols ? c + 1 : -1;
    }
  }

  std::string out;
  const bool painted = !shown || !body.empty();
  if (painted) {
    out += hide_cursor;
    out += wrap_off;
    if (!shown) {
      out += sgr_reset;
      erase_outside(out, a, opt);
    }
    out += body;
    if (term_attr >= 0) out += sgr_reset;
    out += wrap_on;
  }
  if (bells > 0) out.append(static_cast<std::size_t>(bells), '\a');
  const position cur = cursor_of(next, a, opt);
  if (painted || cur != cursor_of(*shown, a, opt)) {
    move_to(out, cur.row, cur.col);
    if (painted) out += show_cursor;
  }
  return out;
}

std::size_t full_draw_size(const console_model& m, const render_options& opt) {
  return render_frame(nullptr, m, opt, 0).size();
}

std::string render_restore(const console_model& m, const render_options& opt) {
  std::string out = sgr_reset;
  out += wrap_on;
  const position cur = cursor_of(m, visible(opt), opt);
  move_to(out, cur.row, cur.col);
  out += show_cursor;
  return out;
}

std::string render_clear() {
  std::string out = sgr_reset;
  out += "\x1b[H\x1b[2J";
  return out;
}
