#include "text/line_renderer.h"

#include <algorithm>

#include "text/cp437.h"

namespace {

// A place in the model, compared in reading order.
struct place {
  int row;
  int col;
  auto operator<=>(const place&) const = default;
};

bool blank(unsigned char ch) { return ch == ' ' || ch == 0; }

const cell& at(const screen_image& m, int row, int col) { return m.cells[row - 1][col - 1]; }

// The last column of `row` that holds a glyph, 0 when the row is blank.
int last_glyph(const screen_image& m, int row) {
  for (int c = screen_cols; c >= 1; --c)
    if (!blank(at(m, row, c).ch)) return c;
  return 0;
}

}  // namespace

std::string render_lines(const screen_image* shown, const screen_image& next, int bells,
                         line_pen& pen) {
  // The first glyph that changed, and the place after the last changed cell
  // that is no blank.
  place first{0, 0};
  place end{1, 1};
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const unsigned char now = at(next, r, c).ch;
      if (shown && at(*shown, r, c).ch == now) continue;
      if (shown && first.row == 0) first = {r, c};
      if (!blank(now)) end = std::max(end, place{r, c + 1});
    }
  }
  std::string out;
  const bool new_page = !shown || pen.row == 0 || (first.row != 0 && first.row < pen.row);
  if (new_page) {
    if (pen.row != 0 && pen.col > 1) out += "\r\n";
    pen = line_pen{1, 1};
    first = {1, 1};
  } else if (first.row == 0) {
    out.append(static_cast<std::size_t>(std::max(0, bells)), '\a');
    return out;
  } else if (first.row == pen.row && first.col < pen.col) {
    out += '\r';
    pen.col = 1;
  }
  const place cursor{std::clamp(next.cur_y, 1, screen_rows),
                     std::clamp(next.cur_x, 1, screen_cols)};
  if (new_page || first.row != 0) end = std::max(end, cursor);
  while (place{pen.row, pen.col} < end) {
    const bool last_row = pen.row == end.row;
    const int to = last_row ? end.col - 1 : last_glyph(next, pen.row);
    for (int c = pen.col; c <= to; ++c) out += cp437_glyph(at(next, pen.row, c).ch);
    if (last_row) {
      pen.col = std::max(pen.col, end.col);
      break;
    }
    out += "\r\n";
    pen = line_pen{pen.row + 1, 1};
  }
  out.append(static_cast<std::size_t>(std::max(0, bells)), '\a');
  return out;
}

std::string render_lines_end(line_pen& pen) {
  if (pen.row == 0 || pen.col == 1) return {};
  pen = line_pen{pen.row + 1, 1};
  return "\r\n";
}
