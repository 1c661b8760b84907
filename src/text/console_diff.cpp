/*
 * Compares two screens cell by cell inside the visible area and gathers at most one span per row.
 */
#include "text/console_diff.h"

#include <algorithm>

std::vector<cell_span> console_changes(const screen_image* shown, const screen_image& next,
                                       const render_options& view) {
  const view_area a = visible(view);
  // Cuts the area at the grid's edge: with top 20 of 25 rows, at most 5 are read.
  const int rows = std::min(a.rows, screen_rows - view.top);
  const int cols = std::min(a.cols, screen_cols - view.left);
  std::vector<cell_span> spans;
  for (int r = 0; r < rows; ++r) {
    int left = -1;
    int right = -1;
    for (int c = 0; c < cols; ++c) {
      if (shown) {
        const cell& was = shown->cells[r + view.top][c + view.left];
        const cell& now = next.cells[r + view.top][c + view.left];
        if (was.ch == now.ch && (!view.colour || was.attr == now.attr)) continue;
      }
      // Changes at columns 3 and 9 give one span, 3 to 9, with the unchanged cells between.
      if (left < 0) left = c;
      right = c;
    }
    if (left >= 0) spans.push_back({r, left, right});
  }
  return spans;
}
