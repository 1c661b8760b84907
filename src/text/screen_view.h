// The part of the 80 x 25 screen a terminal or console shows: at its top-left,
// as large as it is and at most the screen. One smaller than the screen shows
// a view that follows the cursor, the same rule on every host.
#pragma once

#include "text/screen_image.h"

struct render_options {
  int rows = 24;  // terminal size
  int cols = 80;
  bool colour = true;  // false: no colour (NO_COLOR)
  // The view: how many of the screen's rows and columns lie above and left
  // of what a terminal smaller than the screen shows.
  int top = 0;
  int left = 0;
};

// How many of the screen's rows and columns the view shows.
struct view_area {
  int rows;
  int cols;
};
view_area visible(const render_options& opt);

// Places the view as near to the screen's top-left as lets the model's
// cursor cell be inside it: shifted only as far as the cursor needs, and
// back toward row 1 and column 1 as soon as the cursor allows, always inside
// the 80 x 25 screen. Where it stood before does not count. Returns whether
// it moved.
bool follow_cursor(render_options& opt, const screen_image& m);

// Where the model's cursor stands in the view, 1-based, kept inside it.
struct view_position {
  int row;
  int col;
  bool operator==(const view_position&) const = default;
};
view_position cursor_in_view(const screen_image& m, const render_options& opt);
