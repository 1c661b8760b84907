// The screen model written as plain lines, for a terminal that cannot move
// its cursor (TERM=dumb): no escape sequence at all, only glyphs as UTF-8,
// CR, LF and BEL. What is drawn once stays; what comes later is written after
// it, as on a teletype. Pure: it builds bytes and writes nothing.
#pragma once

#include <string>

#include "text/screen_image.h"

// Where the terminal stands in the model: the next glyph written lands in
// this cell (rows and columns from 1). Row 0: nothing written yet.
struct line_pen {
  int row = 0;
  int col = 1;
};

// The bytes that bring a terminal from showing `shown` (null: nothing of this
// model, a new page) to showing `next`, as far as lines allow, then `bells`
// BELs. The glyphs that changed go out from the pen on: on the pen's row and
// below, written after what stands there (a row changed before the pen's
// column is written again from column 1 after a CR); a change above the pen's
// row, or no `shown`, starts a new page on a line of its own, written from
// row 1. The model's blank rows become empty lines, the blanks at a row's
// end are left out, and a page goes as far as the model's cursor, or past it
// to the last changed glyph; a cursor that moved back alone writes nothing.
std::string render_lines(const screen_image* shown, const screen_image& next, int bells,
                         line_pen& pen);

// The bytes that end the last line when the terminal is given back: a line
// end unless the pen stands at a line's start.
std::string render_lines_end(line_pen& pen);
