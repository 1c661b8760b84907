// The screen model drawn as ECMA-48 bytes: cursor addressing, SGR colours and
// glyphs as UTF-8. Pure: it builds bytes and writes nothing.
#pragma once

#include <cstddef>
#include <string>

#include "text/screen_image.h"
#include "text/screen_view.h"

// What the terminal is known to stand at between two frames, so that the
// next frame sends neither a cursor move nor a colour it already has: after
// a frame, the cursor at the model's cursor and the last colour drawn in.
struct render_pen {
  int row = -1;  // the terminal's cursor, 0-based; -1 unknown
  int col = -1;
  int attr = -1;  // the DOS attribute it draws in; -1 unknown (or its own colours)
};

// The bytes that bring the terminal from showing `shown` to showing `next`:
// the cells that differ, in runs of equal attribute with one SGR per change
// (naming only what changes), then `bells` BELs, and the cursor shown where
// next's cursor stands. Between two changed cells of a row the cursor jumps,
// unless writing the unchanged cells between them again takes fewer bytes.
// `pen` tells where the terminal's cursor stands and what colour it draws in,
// and is left telling it after the frame. With `shown` null every cell of
// the view is drawn and whatever the terminal shows beside or below the
// screen erased, without clearing the terminal as a whole (which some
// terminals copy into their scrollback); the pen is then not relied on. The
// view of the 80 x 25 screen sits at the terminal's top-left, as large as
// the terminal and at most the screen; nothing makes the terminal scroll.
// Both models are taken through the same view. Nothing changed and the
// cursor unmoved: no bytes.
std::string render_frame(const screen_image* shown, const screen_image& next,
                         const render_options& opt, int bells, render_pen& pen);

// The bytes that give the terminal back: colours reset, line wrap on, the
// cursor at the model's cursor in the view and shown. The pen is unknown
// after them.
std::string render_restore(const screen_image& m, const render_options& opt);

// The bytes that clear the terminal and home the cursor.
std::string render_clear();
