// What a terminal smaller than the screen shows: the size hint's colours and
// the cursor's place when the view stands elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "text/screen_view.h"
#include "text/size_hint.h"

namespace {

// The hint stands out from the screens' own colours: black on light grey
// (DOS attribute 0x70), every cell of it.
TEST(ViewEdges, TheSizeHintIsBlackOnLightGrey) {
  screen_image frame;
  frame.cur_y = 10;
  render_options view;
  view.rows = 20;
  view.cols = 60;
  ASSERT_TRUE(add_size_hint(frame, view));
  const std::string hint = size_hint_text(20, 60);
  ASSERT_FALSE(hint.empty());
  int cells = 0;
  for (const auto& row : frame.cells)
    for (const cell& c : row) cells += c.attr == 0x70;
  EXPECT_EQ(cells, static_cast<int>(hint.size()));
}

// The cursor is placed inside the view even where the view does not hold it
// (a view not yet moved after the cursor): at the view's nearest edge.
TEST(ViewEdges, TheCursorIsKeptInsideAViewThatDoesNotHoldIt) {
  const struct {
    int top, left, cur_y, cur_x;
    view_position at;
  } cases[] = {
      {5, 0, 3, 1, {1, 1}},      // above the view
      {0, 10, 1, 4, {1, 1}},     // left of it
      {0, 0, 25, 80, {10, 40}},  // beyond its bottom right
      {2, 3, 5, 6, {3, 3}},      // inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + "," + std::to_string(c.left));
    screen_image m;
    m.cur_y = c.cur_y;
    m.cur_x = c.cur_x;
    render_options view;
    view.rows = 10;
    view.cols = 40;
    view.top = c.top;
    view.left = c.left;
    EXPECT_EQ(cursor_in_view(m, view), c.at);
  }
}

}  // namespace
