/*
 * Tests the console model through its public functions: window and colour handling, both kinds of
 * output, and key input. Each test sets fields of the global con directly, calls a function and
 * compares cells, attributes and cursor with expected values. A scripted keyboard and a capture
 * buffer stand in for the terminal through con_hooks. The fixture restores all of this shared
 * state before each test, and loops over case tables call console_reset() again where one case
 * would disturb the next.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Scripted keyboard: the bytes of `script`, then end of input.
std::string script;
std::size_t script_pos = 0;

// The cast keeps bytes from 0x80 up positive; without it 0xFF could come out as -1 and look like
// end of input.
int script_key() {
  if (script_pos >= script.size()) return -1;
  return static_cast<unsigned char>(script[script_pos++]);
}

std::string plain_captured;

// Appends by length, not up to a terminator, so zero bytes in the output are captured too.
void capture_plain(const char* text, std::size_t n) { plain_captured.append(text, n); }

// The glyphs of row y from column `from` to column `to`.
std::string row_text(int y, int from, int to) {
  // Rows and columns count from 1 as in the model's cursor, while the cell array counts from 0.
  // Both ends of the range are included.
  std::string s;
  for (int x = from; x <= to; ++x) s += static_cast<char>(con.cells[y - 1][x - 1].ch);
  return s;
}

// Takes column first, then row, the reverse of row_text and of the array's index order.
unsigned char attr_at(int x, int y) { return con.cells[y - 1][x - 1].attr; }

// Every cell of the screen set to glyph ch in attribute a.
void fill_screen(unsigned char ch, unsigned char a) {
  for (auto& row : con.cells) {
    for (auto& c : row) c = cell{ch, a};
  }
}

class ConsoleFixture : public ::testing::Test {
 protected:
  // console_reset() leaves the hooks alone, so they are cleared separately; otherwise a test could
  // inherit the keyboard or capture of the one before.
  void SetUp() override {
    console_reset();
    con_hooks = console_hooks{};
    script.clear();
    script_pos = 0;
    plain_captured.clear();
  }
  void TearDown() override { con_hooks = console_hooks{}; }
};

using ConsoleModel = ConsoleFixture;
using ConsoleWindow = ConsoleFixture;
using ConsoleColour = ConsoleFixture;
using ConsoleCprintf = ConsoleFixture;
using ConsolePrintf = ConsoleFixture;
using ConsoleKeys = ConsoleFixture;
using ConsoleInput = ConsoleFixture;

TEST_F(ConsoleModel, ResetBlanksScreenAndKeepsHooks) {
  con_hooks.read_key = script_key;
  // Every field checked below first gets a value other than its default, so a field that the reset
  // forgets shows up.
  fill_screen('x', 0x4E);
  con.cur_x = 40;
  con.cur_y = 12;
  con.win_left = 5;
  con.attr = 0x1E;
  con.look_ahead = 13;
  con.bells = 3;
  console_reset();
  for (int y = 1; y <= screen_rows; ++y) {
    EXPECT_EQ(row_text(y, 1, screen_cols), std::string(screen_cols, ' ')) << "row " << y;
    for (int x = 1; x <= screen_cols; ++x) ASSERT_EQ(attr_at(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(con.cur_x, 1);
  EXPECT_EQ(con.cur_y, 1);
  EXPECT_EQ(con.win_left, 1);
  EXPECT_EQ(con.win_top, 1);
  EXPECT_EQ(con.win_right, 80);
  EXPECT_EQ(con.win_bottom, 25);
  EXPECT_EQ(con.attr, 7);
  EXPECT_EQ(con.look_ahead, -1);
  EXPECT_EQ(con.bells, 0);
  EXPECT_EQ(con_hooks.read_key, &script_key);
}

TEST_F(ConsoleWindow, TakesOnlyRectanglesThatFitTheScreen) {
  struct rect_case {
    int l, t, r, b;
    bool taken;
  };
  // Accepted rectangles lie within 1..80 by 1..25 with left <= right and top <= bottom; a single
  // cell is enough, even in the last corner. The rejected ones each break a bound or the order of
  // the edges.
  const rect_case cases[] = {
      {1, 1, 80, 25, true},  {1, 2, 80, 25, true},  {80, 25, 80, 25, true},  {10, 10, 10, 10, true},
      {0, 1, 80, 25, false}, {1, 0, 80, 25, false}, {1, 1, 81, 25, false},   {1, 1, 80, 26, false},
      {5, 1, 4, 25, false},  {1, 5, 80, 4, false},  {-3, -3, -1, -1, false},
  };
  for (const auto& c : cases) {
    console_reset();
    // A starting window unlike the full screen tells a rejected call, which must change nothing,
    // from one that falls back to the whole screen.
    window(3, 4, 60, 20);
    con.cur_x = 7;
    con.cur_y = 9;
    con.attr = 0x1E;
    con.cells[0][0] = cell{'Q', 0x4C};
    window(c.l, c.t, c.r, c.b);
    SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
    if (c.taken) {
      EXPECT_EQ((std::vector{con.win_left, con.win_top, con.win_right, con.win_bottom}),
                (std::vector{c.l, c.t, c.r, c.b}));
      // An accepted window also moves the cursor to its top left corner; colour and cell contents
      // stay as they are.
      EXPECT_EQ(con.cur_x, c.l);
      EXPECT_EQ(con.cur_y, c.t);
    } else {
      EXPECT_EQ((std::vector{con.win_left, con.win_top, con.win_right, con.win_bottom}),
                (std::vector{3, 4, 60, 20}));
      EXPECT_EQ(con.cur_x, 7);
      EXPECT_EQ(con.cur_y, 9);
    }
    EXPECT_EQ(con.attr, 0x1E);
    EXPECT_EQ(con.cells[0][0].ch, 'Q');
    EXPECT_EQ(con.cells[0][0].attr, 0x4C);
  }
}

TEST_F(ConsoleWindow, ClrscrFillsOnlyTheWindowInTheCurrentAttribute) {
  fill_screen('x', 0x42);
  window(3, 2, 6, 4);
  // Set after window(), which moves the cursor itself, so that the final check shows clrscr()
  // bringing it back to the corner.
  con.cur_x = 5;
  con.cur_y = 3;
  con.attr = 0x1E;
  clrscr();
  for (int y = 1; y <= screen_rows; ++y) {
    for (int x = 1; x <= screen_cols; ++x) {
      const bool inside = x >= 3 && x <= 6 && y >= 2 && y <= 4;
      ASSERT_EQ(con.cells[y - 1][x - 1].ch, inside ? ' ' : 'x') << x << "," << y;
      ASSERT_EQ(attr_at(x, y), inside ? 0x1E : 0x42) << x << "," << y;
    }
  }
  EXPECT_EQ(con.cur_x, 3);
  EXPECT_EQ(con.cur_y, 2);
}

TEST_F(ConsoleColour, ForegroundAndBackgroundTakeTheirOwnBits) {
  struct colour_case {
    bool foreground;
    unsigned char before;
    int c;
    unsigned char after;
  };
  // Bits 0 to 3 are the foreground, bits 4 to 6 the background, bit 7 the blink. textcolor
  // replaces foreground and blink: 0x17 with 0x8C keeps 0x10 and gives 0x9C. textbackground
  // replaces the middle three bits: 9 & 7 = 1, so 0x07 becomes 0x17.
  const colour_case cases[] = {
      {true, 0x17, 14, 0x1E},                             // background kept
      {true, 0x17, 0x8C, 0x9C},                           // blink taken from c
      {true, 0x9F, 7, 0x17},                              // blink cleared by c
      {true, 0x00, 0x7F, 0x0F},                           // background bits of c ignored
      {false, 0x8E, 1, 0x9E},                             // foreground and blink kept
      {false, 0xFE, 0, 0x8E},    {false, 0x07, 9, 0x17},  // only three background bits
      {false, 0x07, 0x0F, 0x77},
  };
  for (const auto& c : cases) {
    con.attr = c.before;
    if (c.foreground) {
      textcolor(c.c);
    } else {
      textbackground(c.c);
    }
    EXPECT_EQ(con.attr, c.after) << (c.foreground ? "textcolor " : "textbackground ") << c.c
                                 << " on " << int{c.before};
  }
}

// Console output in a 5 x 3 window at columns 10 to 14, rows 5 to 7, on a
// screen filled with '.' in 0x42 that must stay untouched outside it.
TEST_F(ConsoleCprintf, ControlsWrapAndScrollStayInTheWindow) {
  struct out_case {
    std::string text;
    std::vector<std::string> rows;
    int x, y, bells;
  };
  // LF moves down without returning to the left edge, so "ab\ncd" puts c in the third column. BS
  // moves left without erasing and stops at the edge. Wrapping happens as soon as the last column
  // is filled: "abcde" already leaves the cursor on the next row, and the 15 letters that fill the
  // window scroll it once. Tab, escape and zero are drawn as glyphs; that case needs an explicit
  // length because of its zero byte.
  const out_case cases[] = {
      {"ab\rX", {"Xb   ", "     ", "     "}, 11, 5, 0},
      {"ab\ncd", {"ab   ", "  cd ", "     "}, 14, 6, 0},
      {"abc\b\bZ", {"aZc  ", "     ", "     "}, 12, 5, 0},
      {"\b\bQ", {"Q    ", "     ", "     "}, 11, 5, 0},
      {"a\ab\a", {"ab   ", "     ", "     "}, 12, 5, 2},
      {"abcde", {"abcde", "     ", "     "}, 10, 6, 0},
      {"abcdef", {"abcde", "f    ", "     "}, 11, 6, 0},
      {"a\r\nb\r\nc\r\nd", {"b    ", "c    ", "d    "}, 11, 7, 0},
      {"aaaaabbbbbccccc", {"bbbbb", "ccccc", "     "}, 10, 7, 0},
      {"aaaaabbbbbcccccd", {"bbbbb", "ccccc", "d    "}, 11, 7, 0},
      {std::string("\x01\0\t\x1b\xff", 5),
       {std::string("\x01\0\t\x1b\xff", 5), "     ", "     "},
       10,
       6,
       0},
  };
  for (const auto& c : cases) {
    console_reset();
    fill_screen('.', 0x42);
    window(10, 5, 14, 7);
    con.attr = 0x1E;
    clrscr();
    // Differs from the clearing colour, so that cleared and written cells do not share an
    // attribute.
    con.attr = 0x2F;
    cprintf(c.text);
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ((std::vector{row_text(5, 10, 14), row_text(6, 10, 14), row_text(7, 10, 14)}), c.rows);
    EXPECT_EQ(con.cur_x, c.x);
    EXPECT_EQ(con.cur_y, c.y);
    EXPECT_EQ(con.bells, c.bells);
    for (int y = 1; y <= screen_rows; ++y) {
      for (int x = 1; x <= screen_cols; ++x) {
        // Only cells outside the window are compared with the background here; the inside was
        // checked through rows.
        if (x >= 10 && x <= 14 && y >= 5 && y <= 7) continue;
        ASSERT_EQ(con.cells[y - 1][x - 1].ch, '.') << x << "," << y;
        ASSERT_EQ(attr_at(x, y), 0x42) << x << "," << y;
      }
    }
  }
}

TEST_F(ConsoleCprintf, WritesAndScrollsInTheCurrentAttribute) {
  window(10, 5, 14, 7);
  con.attr = 0x1E;
  clrscr();
  con.attr = 0x2F;
  // Two line feeds lead from row 5 to row 7, where "ab" is written in 0x2F. The LF that follows
  // moves that row up to row 6 with its attributes and opens a fresh row 7.
  cprintf("\r\n\r\nab");
  cprintf("\n");  // LF on the bottom row scrolls the window
  EXPECT_EQ(row_text(6, 10, 14), "ab   ");
  EXPECT_EQ(row_text(7, 10, 14), "     ");
  const unsigned char moved[] = {0x2F, 0x2F, 0x1E, 0x1E, 0x1E};
  for (int x = 10; x <= 14; ++x) {
    EXPECT_EQ(attr_at(x, 5), 0x1E) << x;
    EXPECT_EQ(attr_at(x, 6), moved[x - 10]) << x;  // written and cleared cells moved up as they are
    EXPECT_EQ(attr_at(x, 7), 0x2F) << x;           // the new row, in the current attribute
  }
}

TEST_F(ConsoleCprintf, StartsFromTheCursorClampedIntoTheWindow) {
  struct clamp_case {
    int x, y;    // cursor before
    int cx, cy;  // cell written
  };
  // Each coordinate is clamped on its own: column 30 becomes 14 while row 6 stays, and row 25
  // becomes 7 while column 12 stays. Plain output shares the cursor and ignores the window, so it
  // can leave the cursor outside.
  const clamp_case cases[] = {
      {1, 1, 10, 5},
      {30, 6, 14, 6},
      {12, 25, 12, 7},
      {12, 6, 12, 6},
  };
  for (const auto& c : cases) {
    console_reset();
    window(10, 5, 14, 7);
    con.cur_x = c.x;
    con.cur_y = c.y;
    cprintf("Q");
    EXPECT_EQ(con.cells[c.cy - 1][c.cx - 1].ch, 'Q') << "from " << c.x << "," << c.y;
  }
}

TEST_F(ConsolePrintf, IgnoresWindowAndColourAndKeepsCellAttributes) {
  // Rows 3 and 4 get different attributes, so the text that wraps from one to the other shows that
  // each cell keeps its own.
  for (int x = 1; x <= screen_cols; ++x) {
    con.cells[2][x - 1].attr = 0x1E;
    con.cells[3][x - 1].attr = 0x4C;
  }
  window(10, 5, 14, 7);
  con.attr = 0x2F;
  // From column 78, "abc" fills the row to column 80 and "d" lands in column 1 of row 4. Both rows
  // lie outside the window, which plain output disregards.
  con.cur_x = 78;
  con.cur_y = 3;
  dos::printf("abcd");
  EXPECT_EQ(row_text(3, 78, 80), "abc");
  EXPECT_EQ(row_text(4, 1, 2), "d ");
  EXPECT_EQ(attr_at(80, 3), 0x1E);
  EXPECT_EQ(attr_at(1, 4), 0x4C);
  EXPECT_EQ(con.cur_x, 2);
  EXPECT_EQ(con.cur_y, 4);
  EXPECT_EQ(con.win_left, 10);

  con.cur_x = 5;
  con.cur_y = 10;
  // After the LF, y stands in column 1 of row 11; the CR lets z overwrite it. The first BS returns
  // to column 1, the second has no effect there, and w replaces z.
  dos::printf("x\ny\rz\b\bw\a");
  EXPECT_EQ(row_text(10, 1, 6), "    x ");
  EXPECT_EQ(row_text(11, 1, 2), "w ");
  EXPECT_EQ(con.cur_x, 2);
  EXPECT_EQ(con.cur_y, 11);
  EXPECT_EQ(con.bells, 1);
}

TEST_F(ConsolePrintf, ScrollsTheWholeScreenAtRow25) {
  fill_screen('.', 0x1E);
  // Marks in rows 1, 2 and 25 show where the rows go: T scrolls off, S arrives in row 1 and B in
  // row 24.
  con.cells[0][0].ch = 'T';
  con.cells[1][0].ch = 'S';
  con.cells[24][0].ch = 'B';
  window(1, 1, 80, 10);
  con.attr = 0x2F;
  con.cur_x = 80;
  con.cur_y = 25;
  dos::printf("q");  // wraps at once after column 80 and scrolls
  EXPECT_EQ(con.cells[0][0].ch, 'S');
  EXPECT_EQ(row_text(24, 79, 80), ".q");
  EXPECT_EQ(con.cells[23][0].ch, 'B');
  EXPECT_EQ(attr_at(80, 24), 0x1E);
  EXPECT_EQ(row_text(25, 1, 80), std::string(80, ' '));
  // The new bottom row is light grey on black, neither the current attribute 0x2F nor the 0x1E of
  // the row that moved up.
  for (int x = 1; x <= screen_cols; ++x) ASSERT_EQ(attr_at(x, 25), 7) << x;
  EXPECT_EQ(con.cur_x, 1);
  EXPECT_EQ(con.cur_y, 25);

  // Unlike console output, plain output returns to column 1 on LF: z leaves the cursor in column
  // 2, and the LF scrolls and puts it back in column 1.
  dos::printf("z\n");
  EXPECT_EQ(row_text(24, 1, 2), "z ");
  EXPECT_EQ(con.cur_x, 1);
  EXPECT_EQ(con.cur_y, 25);
}

TEST_F(ConsolePrintf, RedirectedOutputPassesTheBytesAndLeavesTheScreen) {
  con_hooks.plain_out = capture_plain;
  // The length is given because the text contains a zero byte. Control codes and the CP437 byte
  // must reach the stream unchanged and have no effect on cursor or bell count.
  const std::string text("a\nb\r\x81\0c\a", 8);
  dos::printf(text);
  EXPECT_EQ(plain_captured, text);
  EXPECT_EQ(row_text(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(con.cur_x, 1);
  EXPECT_EQ(con.cur_y, 1);
  EXPECT_EQ(con.bells, 0);
}

TEST_F(ConsolePrintf, PipedOutputGoesToTheStreamAndIntoTheModel) {
  con_hooks.plain_out = capture_plain;
  con_hooks.plain_into_model = true;
  // From column 79, "ab" fills the row and wraps to row 2; the LF then goes on to row 3, which
  // leaves row 2 blank.
  con.cur_x = 79;
  const std::string text("ab\ncd\a");
  dos::printf(text);
  EXPECT_EQ(plain_captured, text);
  EXPECT_EQ(row_text(1, 79, 80), "ab");
  EXPECT_EQ(row_text(2, 1, 80), std::string(80, ' ')) << "wrapped at column 80, then LF";
  EXPECT_EQ(row_text(3, 1, 2), "cd");
  EXPECT_EQ(con.cur_x, 3);
  EXPECT_EQ(con.cur_y, 3);
  EXPECT_EQ(con.bells, 1);
}

TEST_F(ConsoleKeys, GetchTakesTheLookAheadFirstWithoutEcho) {
  EXPECT_EQ(getch(), -1);  // no keyboard at all: end of input
  con_hooks.read_key = script_key;
  script = "ab";
  con.look_ahead = 13;
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(con.look_ahead, -1);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
  // End of input is no single event: asking again gives -1 again.
  EXPECT_EQ(getch(), -1);
  EXPECT_EQ(getch(), -1);
  EXPECT_EQ(row_text(1, 1, 3), "   ");
  EXPECT_EQ(con.cur_x, 1);
}

// The integer input from row 10, column 5, with a value of 111 before.
TEST_F(ConsoleInput, ReadsSignAndDigitsAndLeavesTheEndingKey) {
  struct input_case {
    // The look-ahead slot before the call, -1 for empty. A key from here is used but not echoed:
    // with '7' waiting and "3" typed the value is 73, yet only the 3 appears.
    int slot_before;
    std::string keys;
    bool stored;
    int16_t value;
    // The key that ended the number, or -1 when input ran out. It is echoed as well, so a CR sends
    // the cursor to column 1 although the key is still waiting.
    int slot_after;
    std::string rest;  // keys left with the keyboard
    int echo_row;
    std::string echo;  // that row, columns 1 to 10
    int cur_x;
  };
  // A CR left in the slot counts as a blank and is skipped, so the next input can follow directly;
  // a waiting 'x' is put back and the keyboard is not touched. BS does not edit, it ends the
  // number like other non-digits. Values saturate instead of wrapping: 67437 - 65536 would be
  // 1901, a plausible year, but 32767 is stored. The 20-digit case exceeds even 64 bits, so the
  // limit must hold while digits are still coming in.
  const input_case cases[] = {
      {-1, "90\r", true, 90, 13, "", 10, "    90    ", 1},
      {-1, "  +12\r", true, 12, 13, "", 10, "      +12 ", 1},
      {-1, "-5\r", true, -5, 13, "", 10, "    -5    ", 1},
      {13, "2024\r", true, 2024, 13, "", 10, "    2024  ", 1},
      {'7', "3\r", true, 73, 13, "", 10, "    3     ", 1},
      {'x', "5\r", false, 111, 'x', "5\r", 10, "          ", 5},
      {-1, "\r2024\r", true, 2024, 13, "", 10, "2024      ", 1},
      {-1, " \t\v\f7\r", true, 7, 13, "", 10, "     \t\v\f7 ", 1},
      {-1, "\n7\r", true, 7, 13, "", 11, "    7     ", 1},
      {-1, "x", false, 111, 'x', "", 10, "    x     ", 6},
      {-1, "-x", false, 111, 'x', "", 10, "    -x    ", 7},
      {-1, "+", false, 111, -1, "", 10, "    +     ", 6},
      {-1, "", false, 111, -1, "", 10, "          ", 5},
      {-1, "  ", false, 111, -1, "", 10, "          ", 7},
      {-1, "42", true, 42, -1, "", 10, "    42    ", 7},
      {-1, "12\bZ", true, 12, 8, "Z", 10, "    12    ", 6},
      {-1, std::string("7\0H", 3), true, 7, 0, "H", 10, std::string("    7\0    ", 10), 7},
      {-1, "32767\r", true, 32767, 13, "", 10, "    32767 ", 1},
      {-1, "70000\r", true, 32767, 13, "", 10, "    70000 ", 1},
      {-1, "67437\r", true, 32767, 13, "", 10, "    67437 ", 1},
      {-1, "-32768\r", true, -32768, 13, "", 10, "    -32768", 1},
      {-1, "-99999\r", true, -32768, 13, "", 10, "    -99999", 1},
      {-1, "99999999999999999999\r", true, 32767, 13, "", 10, "    999999", 1},
  };
  for (const auto& c : cases) {
    console_reset();
    con_hooks.read_key = script_key;
    script = c.keys;
    script_pos = 0;
    con.look_ahead = c.slot_before;
    con.cur_x = 5;
    con.cur_y = 10;
    // A sign without a digit, or no digit at all, must leave this value untouched.
    int16_t v = 111;
    SCOPED_TRACE(testing::PrintToString(c.keys));
    EXPECT_EQ(cscanf_int(v), c.stored);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(con.look_ahead, c.slot_after);
    // Whatever follows the ending key must still be with the keyboard, as only one key can be put
    // back.
    EXPECT_EQ(script.substr(script_pos), c.rest);
    EXPECT_EQ(row_text(c.echo_row, 1, 10), c.echo);
    EXPECT_EQ(con.cur_x, c.cur_x);
    EXPECT_EQ(con.cur_y, c.echo_row);
  }
}

TEST_F(ConsoleInput, ExtendedKeyLeavesItsScanCodeForTheNextGetch) {
  con_hooks.read_key = script_key;
  // The zero byte ends the number and goes into the slot; its scan code 0x48 = 72 stays with the
  // keyboard. Two getch() calls then deliver the extended key in its usual order.
  script = std::string("5\0\x48", 3);
  int16_t v = 0;
  EXPECT_TRUE(cscanf_int(v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 72);
  EXPECT_EQ(getch(), -1);
}

TEST_F(ConsoleInput, EchoWrapsFromColumn80InTheCurrentColour) {
  con_hooks.read_key = script_key;
  script = "12345678901234\r";
  window(1, 2, 80, 25);
  textcolor(12);
  // The cursor is placed after window(), which would otherwise move it to row 2. Columns 68 to 80
  // take 13 digits, so the 14th wraps to column 1 of row 22.
  con.cur_x = 68;
  con.cur_y = 21;
  int16_t v = 0;
  EXPECT_TRUE(cscanf_int(v));
  EXPECT_EQ(v, 32767);
  EXPECT_EQ(row_text(21, 68, 80), "1234567890123");
  EXPECT_EQ(row_text(22, 1, 2), "4 ");
  EXPECT_EQ(attr_at(68, 21), 12);
  EXPECT_EQ(attr_at(1, 22), 12);
  // The echoed CR returns the cursor from column 2 to column 1 of the wrapped row, not to the row
  // where the input began.
  EXPECT_EQ(con.cur_x, 1);
  EXPECT_EQ(con.cur_y, 22);
  EXPECT_EQ(con.look_ahead, 13);
}

}  // namespace
