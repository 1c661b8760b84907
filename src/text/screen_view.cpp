#include "text/screen_view.h"

#include <algorithm>

namespace {

// The model's cursor cell, 1-based, kept on the screen.
view_position cursor_cell(const screen_image& m) {
  return {std::clamp(m.cur_y, 1, screen_rows), std::clamp(m.cur_x, 1, screen_cols)};
}

// The first shown index of one axis: as near to 0 as lets `at` (0-based) be
// among the `size` shown, so the view goes no further from the top-left than
// the cursor needs and comes back as soon as the cursor allows; kept inside
// the `whole`.
int follow(int at, int size, int whole) { return std::clamp(at - size + 1, 0, whole - size); }

}  // namespace

view_area visible(const render_options& opt) {
  return {std::clamp(opt.rows, 1, screen_rows), std::clamp(opt.cols, 1, screen_cols)};
}

bool follow_cursor(render_options& opt, const screen_image& m) {
  const view_area a = visible(opt);
  const view_position c = cursor_cell(m);
  const int top = follow(c.row - 1, a.rows, screen_rows);
  const int left = follow(c.col - 1, a.cols, screen_cols);
  const bool moved = top != opt.top || left != opt.left;
  opt.top = top;
  opt.left = left;
  return moved;
}

view_position cursor_in_view(const screen_image& m, const render_options& opt) {
  const view_area a = visible(opt);
  const view_position c = cursor_cell(m);
  return {std::clamp(c.row - opt.top, 1, a.rows), std::clamp(c.col - opt.left, 1, a.cols)};
}
