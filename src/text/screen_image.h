// What a terminal shows of the DOS screen: the 80 x 25 grid of code page 437
// glyphs with their attribute bytes, the cursor, and the BELs written so far.
// The program's console model is one of these with its window and current
// attribute besides; the platform layer draws it and knows no more of it.
#pragma once

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;

struct cell {
  unsigned char ch = ' ';
  unsigned char attr = 7;
};

// Rows and columns count from 1, as on the DOS screen.
struct screen_image {
  cell cells[screen_rows][screen_cols];
  int cur_x = 1;  // column
  int cur_y = 1;  // row
  int bells = 0;  // BELs written so far; each draw sounds those added since the last
};
