// The DOS text console: an 80 x 25 grid of code page 437 glyphs with colour
// attributes, one cursor shared by console and plain output, an output
// window and a current attribute; the keyboard with its one-key look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/screen_image.h"

// The screen as shown (cells, cursor, bells), the output window and the
// current attribute. Rows and columns count from 1, as on the DOS screen.
struct console_model : screen_image {
  int win_left = 1, win_top = 1, win_right = screen_cols, win_bottom = screen_rows;
  unsigned char attr = 7;
  int look_ahead = -1;  // the key put back by the integer input, -1 when empty
};

// What the console needs from its surroundings. The program's main sets these
// to the terminal; tests set them to scripted keys and captured output.
struct console_hooks {
  // Next key byte from the keyboard (an extended key as 0, then its scan
  // code); -1 at end of input.
  int (*read_key)() = nullptr;
  // Where plain output goes when standard output is not the console's
  // terminal; nullptr puts it into the screen model.
  void (*plain_out)(const char* text, std::size_t n) = nullptr;
  // Plain output goes into the screen model as well as to plain_out: another
  // program (a pipe's reader) shows it on the console's terminal.
  bool plain_into_model = false;
};

extern console_model con;
extern console_hooks con_hooks;

// Puts the console model back to a blank screen in light grey on black, the
// whole screen as the window, the cursor at row 1, column 1 and no key in
// the look-ahead slot. The hooks stay as they are.
void console_reset();

// Makes the rectangle (inclusive, counted from 1) the output window and puts
// the cursor at its top-left corner; cells and colour stay. A rectangle
// that is empty or does not fit the 80 x 25 screen is ignored.
void window(int left, int top, int right, int bottom);
// Fills the window with blanks in the current attribute and puts the cursor
// at its top-left corner.
void clrscr();
// Takes the foreground (bits 0 to 3) and blink (bit 7) of c into the current
// attribute; the background stays.
void textcolor(int c);
// Takes the background c (0 to 7) into bits 4 to 6 of the current
// attribute; foreground and blink stay.
void textbackground(int c);
// Console output of a CP437 text at the cursor in the window and the current
// attribute: CR to the window's left column, LF one row down, BS one column
// left (never past the left column), BEL counted as a bell; any other byte
// is shown as its glyph, wrapping at the right column and scrolling the
// window at its bottom.
void cprintf(std::string_view text);
namespace dos {
// Plain output (the C library's printf of a ready text): into the model at
// the cursor, wrapping at column 80 and scrolling the whole screen, each cell
// keeping its attribute; or, with standard output redirected, to that stream
// (and into the model too when the hooks ask for both).
void printf(std::string_view text);
}  // namespace dos
// Next key without echo: the look-ahead key if there is one, else the
// keyboard's. -1 at end of input.
int getch();
// The integer input "%d": echoes each key taken from the keyboard, skips
// blanks, takes a sign and digits, puts the key that ends the number into
// the look-ahead slot. Stores into v only when a digit came; the value
// saturates at the 16-bit range. Returns whether a number was stored.
bool cscanf_int(int16_t& v);
