// The part of the console's screen buffer the 80 x 25 screen is drawn into,
// from the buffer's size and window as the console reports them: a console
// of any size, also one that reports no cells at all.
#include <gtest/gtest.h>

#include <vector>

#include "host/windows/console_draw.h"

namespace {

TEST(WinConsoleSize, TheViewIsWhatOfWindowAndBufferLiesFromTheOriginAtLeastOneCell) {
  struct row {
    const char* what;
    COORD origin;
    COORD buffer;
    SMALL_RECT window;  // left, top, right, bottom
    COORD origin_after;
    int rows, cols;
  };
  const std::vector<row> rows = {
      {"a classic console", {0, 0}, {80, 300}, {0, 0, 79, 24}, {0, 0}, 25, 80},
      {"scrolled down the buffer", {0, 120}, {120, 9001}, {0, 120, 119, 149}, {0, 120}, 30, 120},
      {"a terminal smaller than the screen", {0, 0}, {60, 20}, {0, 0, 59, 19}, {0, 0}, 20, 60},
      {"the buffer shrank under the origin", {10, 50}, {40, 10}, {0, 0, 39, 9}, {10, 9}, 1, 30},
      {"a buffer of no cells", {0, 0}, {0, 0}, {0, 0, -1, -1}, {0, 0}, 1, 1},
      {"no cells, the origin elsewhere", {5, 7}, {0, 0}, {0, 0, 0, 0}, {0, 0}, 1, 1},
      {"one row of no columns", {3, 0}, {0, 1}, {0, 0, 0, 0}, {0, 0}, 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    COORD origin = r.origin;
    const view_area a = view_in_buffer(origin, r.buffer, r.window);
    EXPECT_EQ(origin.X, r.origin_after.X);
    EXPECT_EQ(origin.Y, r.origin_after.Y);
    EXPECT_EQ(a.rows, r.rows);
    EXPECT_EQ(a.cols, r.cols);
  }
}

}  // namespace
