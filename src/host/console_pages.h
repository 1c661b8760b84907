// When a console window that shows a program's lines must wait for a key,
// so that no line scrolls out of it before the user could read it. Each
// line written takes a row for each `columns` characters it has begun, and
// its line end moves the cursor to the next row; the window scrolls when
// the cursor passes its last row. Where the cursor stood at the start does
// not matter: the first line written scrolls away once the rows written
// from it on are more than `rows` - 1, wherever it began.
#pragma once

#include <string_view>

struct console_page {
  int rows = 0;     // the rows the window shows; 0: no window to fill
  int columns = 0;  // the characters of a row, after which a line wraps
  int filled = 0;   // the rows written since the window last waited or began
};

// The rows `line` (UTF-8) takes in a window `columns` characters wide,
// with the row its line end moves the cursor to: n / columns + 1 for its n
// characters (so a line of exactly `columns` characters leaves a blank
// row, as the console wraps before the line end moves on).
int rows_of(std::string_view line, int columns);

// Notes `line` as about to be written into the window. Returns whether the
// window must wait for a key before it: when the rows written since the
// last wait and this line's would move the cursor past the last row, so
// that the first of those rows would scroll away. A wait starts the count
// again from this line. Never for the first line after a wait, nor for a
// page with no rows or columns.
bool wait_before(console_page& page, std::string_view line);
