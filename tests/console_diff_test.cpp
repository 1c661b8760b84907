#include "text/console_diff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A console's cells, written span by span from the next screen through the
// view, as the Windows host writes them.
struct fake_console {
  int rows, cols;
  std::vector<cell> cells;
  int written = 0;  // cells written
  fake_console(int r, int c) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c)) {}
  cell& at(int r, int c) { return cells[static_cast<std::size_t>(r * cols + c)]; }
  void apply(const screen_image& next, const render_options& view) {
    for (const cell_span& s : spans) {
      ASSERT_GE(s.left, 0);
      ASSERT_LE(s.left, s.right);
      ASSERT_LT(s.right, cols) << "outside the console";
      ASSERT_LT(s.row, rows);
      for (int c = s.left; c <= s.right; ++c) {
        at(s.row, c) = next.cells[s.row + view.top][c + view.left];
        ++written;
      }
    }
  }
  std::vector<cell_span> spans;
};

screen_image patterned() {
  screen_image m;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c)
      m.cells[r][c] = cell{static_cast<unsigned char>('A' + (r + c) % 26),
                           static_cast<unsigned char>((r * 3 + c) % 256)};
  return m;
}

render_options view_of(int rows, int cols, int top = 0, int left = 0, bool colour = true) {
  render_options o;
  o.rows = rows;
  o.cols = cols;
  o.top = top;
  o.left = left;
  o.colour = colour;
  return o;
}

TEST(ConsoleDiff, FullDrawWritesTheViewWholeAndNoMore) {
  const screen_image m = patterned();
  for (const render_options& o :
       {view_of(25, 80), view_of(30, 120), view_of(24, 80, 1), view_of(20, 60, 5, 20)}) {
    SCOPED_TRACE(std::to_string(o.rows) + "x" + std::to_string(o.cols));
    fake_console con(o.rows, o.cols);
    con.spans = console_changes(nullptr, m, o);
    con.apply(m, o);
    const view_area a = visible(o);
    EXPECT_EQ(con.written, a.rows * a.cols);
    for (int r = 0; r < a.rows; ++r)
      for (int c = 0; c < a.cols; ++c) {
        ASSERT_EQ(con.at(r, c).ch, m.cells[r + o.top][c + o.left].ch);
        ASSERT_EQ(con.at(r, c).attr, m.cells[r + o.top][c + o.left].attr);
      }
  }
}

TEST(ConsoleDiff, ChangedSpansOnlyInsideTheView) {
  const screen_image before = patterned();
  screen_image after = before;
  after.cells[0][0].ch = '#';      // outside the view below
  after.cells[3][25].ch = '#';     // row 4: two changes, one span between them
  after.cells[3][40].attr = 0x4F;  // an attribute alone
  after.cells[10][59].ch = '#';    // the view's last column
  after.cells[10][60].ch = '#';    // beyond it
  const render_options o = view_of(20, 40, 1, 20);
  EXPECT_EQ(console_changes(&before, after, o), (std::vector<cell_span>{{2, 5, 20}, {9, 39, 39}}));
  EXPECT_TRUE(console_changes(&before, before, o).empty());

  // Without colour the attribute alone is no change.
  EXPECT_EQ(console_changes(&before, after, view_of(20, 40, 1, 20, false)),
            (std::vector<cell_span>{{2, 5, 5}, {9, 39, 39}}));

  // Written onto a console that showed `before`, the spans give `after`.
  fake_console con(20, 40);
  con.spans = console_changes(nullptr, before, o);
  con.apply(before, o);
  con.spans = console_changes(&before, after, o);
  con.apply(after, o);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 40; ++c) {
      ASSERT_EQ(con.at(r, c).ch, after.cells[r + 1][c + 20].ch);
      ASSERT_EQ(con.at(r, c).attr, after.cells[r + 1][c + 20].attr);
    }
}

}  // namespace
