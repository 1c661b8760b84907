// The DOS screen drawn into the Windows console's screen buffer. The model's
// cells go in as they are: each glyph from the program's own code page 437
// table as UTF-16, so the console's code page does not matter, and the
// attribute byte unchanged, since the DOS and Windows consoles number their
// colours alike.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

#include "text/screen_image.h"
#include "text/screen_view.h"

// The console's screen buffer and what it showed when the program found it.
struct console_screen {
  HANDLE out = INVALID_HANDLE_VALUE;  // none: there is no console to draw on
  WORD attr_found = 7;                // the console's attribute at start, given back
  unsigned char start_attr = 7;       // the DOS screen's first attribute
  CONSOLE_CURSOR_INFO cursor_found{};
  bool bell_output = false;    // BEL sounds when written to the console
  COORD origin{};              // the buffer cell that shows the view's top-left
  std::vector<CHAR_INFO> row;  // one span's cells, for WriteConsoleOutputW
};

// Opens the console's screen buffer, whatever standard output is, and reads
// what it shows: its attribute, the attribute of the cell under the cursor
// (the screen's first attribute, blink cleared), the cursor's shape, whether
// a BEL sounds, and the window's top-left as the view's origin. Returns
// false, with s.out left invalid, when the process has no console.
bool console_screen_open(console_screen& s);

// The size the view may take: what of the window and of the buffer lies
// from the origin on, at least 1 x 1; the screen's size when the buffer
// cannot be read. Keeps the origin inside the buffer.
view_area console_screen_size(console_screen& s);

// The same for a buffer of `buffer` cells showing `window`: moves `origin`
// inside the buffer (to its first cell where the buffer has none) and
// returns what of the window and the buffer lies from it on, at least 1 x 1.
view_area view_in_buffer(COORD& origin, COORD buffer, SMALL_RECT window);

// Blanks the window the console shows, in the attribute found at start.
void console_screen_clear(const console_screen& s);

// Brings the buffer from showing `shown` (null: unknown, the window is
// blanked and every cell written) to showing `next` through the view: the
// changed span of each row in one write, `bells` BELs where they sound, and
// the cursor at next's cursor. Without colour every cell is light grey on
// black. Failing calls are ignored; the next draw writes over them.
void console_screen_draw(console_screen& s, const screen_image* shown, const screen_image& next,
                         const render_options& view, int bells);

// Gives the buffer back: the cursor at the model's cursor in the view, with
// its shape and the attribute as found.
void console_screen_restore(const console_screen& s, const screen_image& m,
                            const render_options& view);
