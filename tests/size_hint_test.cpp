// The hint over a view smaller than the screen: its words for each width,
// and the row it takes, which hides neither the cursor's row nor a glyph
// where a free row is in the view.

#include "text/size_hint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SizeHint, TheLongestFormThatFitsTheWidth) {
  const struct {
    int rows, cols;
    std::string text;
  } cases[] = {
      {25, 80, ""},
      {30, 120, ""},
      {20, 60,
       "Fenster zu klein (60 x 20): bitte auf 80 x 25 vergr\x94\xE1"
       "ern"},
      {24, 80,
       "Fenster zu klein (80 x 24): bitte auf 80 x 25 vergr\x94\xE1"
       "ern"},
      {40, 41, "Fenster zu klein (41 x 40): 80 x 25 n\x94tig"},
      {15, 40, "Zu klein (40 x 15): 80 x 25 n\x94tig"},
      {10, 20, "Zu klein: 80 x 25"},
      {10, 12, "80 x 25"},
      {10, 3, "80 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(size_hint_text(c.rows, c.cols), c.text) << c.cols << " x " << c.rows;
}

// Where the hint goes in a 40 x 3 view of rows 1 to 3: a row it hides nothing
// on, never the cursor's.
TEST(SizeHint, TakesAFreeRowAndNeverTheCursors) {
  // Text right after the hint's place: the hint hides none of it.
  const std::string beside = std::string(size_hint_text(3, 40).size(), ' ') + "x";
  const struct {
    const char* name;
    const char* rows[3];
    int cursor_row;
    int hint_row;  // 0-based; -1: none
  } cases[] = {
      {"first row free", {"", "Jahr", "eingeben : "}, 3, 0},
      {"only the middle row free", {"Liste", "", "ESC"}, 3, 1},
      {"no row free: the top one", {"a", "b", "c"}, 3, 0},
      {"no row free, cursor on top: the bottom one", {"a", "b", "c"}, 1, 2},
      {"the cursor's free row is passed over", {"a", "b", ""}, 3, 0},
      {"a row with text just right of the hint's place", {beside.c_str(), "", "c"}, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_image frame;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; c.rows[r][k]; ++k)
        frame.cells[r][k].ch = static_cast<unsigned char>(c.rows[r][k]);
    frame.cur_y = c.cursor_row;
    frame.cur_x = 12;
    screen_image before = frame;
    render_options view;
    view.rows = 3;
    view.cols = 40;
    ASSERT_TRUE(add_size_hint(frame, view));
    const std::string hint = size_hint_text(3, 40);
    for (int r = 0; r < screen_rows; ++r) {
      for (int k = 0; k < screen_cols; ++k) {
        const bool in_hint = r == c.hint_row && k < static_cast<int>(hint.size());
        const cell want = in_hint ? cell{static_cast<unsigned char>(hint[k]), size_hint_attr}
                                  : before.cells[r][k];
        ASSERT_EQ(frame.cells[r][k].ch, want.ch) << "row " << r << " col " << k;
        ASSERT_EQ(frame.cells[r][k].attr, want.attr) << "row " << r << " col " << k;
      }
    }
  }
  // A view of one row has no room for it beside the cursor; the whole
  // screen needs none.
  screen_image frame;
  render_options one_row;
  one_row.rows = 1;
  one_row.cols = 40;
  EXPECT_FALSE(add_size_hint(frame, one_row));
  render_options whole;
  whole.rows = 25;
  EXPECT_FALSE(add_size_hint(frame, whole));
}

}  // namespace
