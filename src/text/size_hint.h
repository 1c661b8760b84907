// The hint a view smaller than the 80 x 25 screen carries: a short German
// line that the window is too small and what size it needs, drawn over the
// view (never into the program's model) where it hides neither the cursor
// nor the row it stands on, the prompt being answered and its digits.
#pragma once

#include <string>

#include "text/screen_image.h"
#include "text/screen_view.h"

// The attribute the hint is drawn in: black on light grey.
constexpr unsigned char size_hint_attr = 0x70;

// The hint's text in code page 437 for a terminal of rows x cols: the
// longest of its forms that fits the columns ("Fenster zu klein (60 x 20):
// bitte auf 80 x 25 vergrößern" down to "80 x 25"), cut to the width when
// even that is too long; empty when the terminal holds the whole screen.
std::string size_hint_text(int rows, int cols);

// Writes the hint over `frame` (the model as it is to be shown) at the left
// of the first row of the view where it hides no glyph and the cursor does
// not stand; without such a row on the view's top row, or its bottom row
// when the cursor stands on the top one. None when the view is a single row
// or holds the whole screen. Returns whether it wrote one.
bool add_size_hint(screen_image& frame, const render_options& view);
