// What a console whose cells are written directly (the Windows console's
// screen buffer) needs written to go from one screen to the next. Pure: it
// tells which cells, and writes nothing.
#pragma once

#include <vector>

#include "text/screen_image.h"
#include "text/screen_view.h"

// Cells of one row of the view, 0-based and inclusive, in view coordinates.
struct cell_span {
  int row;
  int left;
  int right;
  bool operator==(const cell_span&) const = default;
};

// For each row of the view where `next` differs from `shown`, the span from
// its first to its last differing cell, top to bottom; with `shown` null
// every row of the view whole. Without colour an attribute alone makes no
// difference. Both screens are taken through the same view.
std::vector<cell_span> console_changes(const screen_image* shown, const screen_image& next,
                                       const render_options& view);
