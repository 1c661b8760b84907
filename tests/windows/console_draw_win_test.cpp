// The screen drawn into a console's screen buffer, against a console of the
// test's own in the system's place (console_calls): the test process has
// no console under the test run, and wine makes none that can be scrolled.
// The screen lies in the window the console shows, wherever that is in
// the buffer (a cmd window scrolled down its history shows rows far below
// the buffer's top); what lies outside it stays; a console smaller than the
// screen shows the part that follows the cursor; bells sound only where the
// console sounds them; the console is given back as it was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/windows/console_calls.h"
#include "host/windows/console_draw.h"

namespace {

// The console the calls reach: a buffer of cells, the window it shows, its
// cursor, attribute, mode and cursor shape, and the BELs written to it.
struct fake_console {
  COORD size{80, 300};
  SMALL_RECT window{0, 0, 79, 24};
  std::vector<CHAR_INFO> cells;
  COORD cursor{0, 0};
  WORD attr = 7;
  DWORD mode = ENABLE_PROCESSED_OUTPUT;
  CONSOLE_CURSOR_INFO shape{25, TRUE};
  int bells = 0;

  CHAR_INFO* at(COORD c) {
    if (c.X < 0 || c.Y < 0 || c.X >= size.X || c.Y >= size.Y) return nullptr;
    return &cells[static_cast<std::size_t>(c.Y) * size.X + c.X];
  }
  std::string text(COORD from, int n) {
    std::string s;
    for (int k = 0; k < n; k++)
      if (CHAR_INFO* ci = at({static_cast<SHORT>(from.X + k), from.Y}))
        s += static_cast<char>(ci->Char.UnicodeChar);
    return s;
  }
};
fake_console con;
HANDLE const fake_handle = reinterpret_cast<HANDLE>(0x4242);

HANDLE WINAPI fake_create(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return fake_handle;
}
BOOL WINAPI fake_close(HANDLE) { return TRUE; }
BOOL WINAPI fake_info(HANDLE, PCONSOLE_SCREEN_BUFFER_INFO info) {
  *info = {};
  info->dwSize = con.size;
  info->srWindow = con.window;
  info->dwCursorPosition = con.cursor;
  info->wAttributes = con.attr;
  return TRUE;
}
BOOL WINAPI fake_read_attr(HANDLE, LPWORD out, DWORD n, COORD from, LPDWORD got) {
  *got = 0;
  for (DWORD k = 0; k < n; k++)
    if (CHAR_INFO* ci = con.at({static_cast<SHORT>(from.X + k), from.Y}))
      out[(*got)++] = ci->Attributes;
  return TRUE;
}
BOOL WINAPI fake_get_shape(HANDLE, PCONSOLE_CURSOR_INFO shape) {
  *shape = con.shape;
  return TRUE;
}
BOOL WINAPI fake_set_shape(HANDLE, const CONSOLE_CURSOR_INFO* shape) {
  con.shape = *shape;
  return TRUE;
}
BOOL WINAPI fake_mode(HANDLE, LPDWORD mode) {
  *mode = con.mode;
  return TRUE;
}
// Fills `n` cells from `from` on, row after row, as far as the buffer goes.
template <class F>
void fill(DWORD n, COORD from, LPDWORD done, F put) {
  *done = 0;
  std::size_t k = static_cast<std::size_t>(from.Y) * con.size.X + from.X;
  for (; *done < n && k < con.cells.size(); ++k, ++*done) put(con.cells[k]);
}
BOOL WINAPI fake_fill_char(HANDLE, WCHAR ch, DWORD n, COORD from, LPDWORD done) {
  fill(n, from, done, [ch](CHAR_INFO& c) { c.Char.UnicodeChar = ch; });
  return TRUE;
}
BOOL WINAPI fake_fill_attr(HANDLE, WORD a, DWORD n, COORD from, LPDWORD done) {
  fill(n, from, done, [a](CHAR_INFO& c) { c.Attributes = a; });
  return TRUE;
}
BOOL WINAPI fake_write(HANDLE, const CHAR_INFO* from, COORD from_size, COORD from_at,
                       PSMALL_RECT region) {
  for (SHORT y = region->Top; y <= region->Bottom; ++y)
    for (SHORT x = region->Left; x <= region->Right; ++x) {
      const int fx = from_at.X + x - region->Left, fy = from_at.Y + y - region->Top;
      if (CHAR_INFO* ci = con.at({x, y})) *ci = from[fy * from_size.X + fx];
    }
  return TRUE;
}
BOOL WINAPI fake_write_console(HANDLE, const VOID* text, DWORD n, LPDWORD done, LPVOID) {
  const auto* w = static_cast<const wchar_t*>(text);
  for (DWORD k = 0; k < n; k++) con.bells += w[k] == L'\a';
  *done = n;
  return TRUE;
}
BOOL WINAPI fake_cursor(HANDLE, COORD c) {
  if (con.at(c) == nullptr) return FALSE;
  con.cursor = c;
  return TRUE;
}
BOOL WINAPI fake_attr(HANDLE, WORD a) {
  con.attr = a;
  return TRUE;
}

class WinConsoleDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    real = console_calls();
    console_calls() = {fake_create,    fake_close,     fake_info,          fake_read_attr,
                       fake_get_shape, fake_set_shape, fake_mode,          fake_fill_char,
                       fake_fill_attr, fake_write,     fake_write_console, fake_cursor,
                       fake_attr};
  }
  void TearDown() override { console_calls() = real; }

  // A console of `size` cells showing `window`, every cell of its history
  // an 'h' in light grey, its cursor at `cursor`.
  static void make(COORD size, SMALL_RECT window, COORD cursor) {
    con = fake_console{};
    con.size = size;
    con.window = window;
    con.cursor = cursor;
    CHAR_INFO history{};
    history.Char.UnicodeChar = L'h';
    history.Attributes = 7;
    con.cells.assign(static_cast<std::size_t>(size.X) * size.Y, history);
  }
  win_console_calls real{};
};

void put(screen_image& m, int row, int col, const std::string& text, unsigned char attr) {
  for (std::size_t k = 0; k < text.size(); k++)
    m.cells[row - 1][col - 1 + static_cast<int>(k)] = {static_cast<unsigned char>(text[k]), attr};
}

// Scrolled down its history, and down and right in a buffer wider than its
// window: the screen's first cell is the window's top-left, its last row
// the window's 25th, the cursor where the model has it; the window is
// blanked in the attribute found, and the history above, below and beside
// it stays as it was; a window larger than the screen is blank beyond it. The screen's first
// attribute is the one under the cursor, blink cleared; at the end the cursor stands at the model's
// cursor and the cursor's shape and the attribute found are given back.
TEST_F(WinConsoleDraw, TheScreenIsDrawnIntoTheWindowWhereverItLiesInTheBuffer) {
  struct row {
    const char* what;
    COORD size;
    SMALL_RECT window;
    int rows, cols;  // the view's size the console gives
  };
  const row rows[] = {
      {"scrolled down its history", {80, 300}, {0, 200, 79, 224}, 25, 80},
      {"scrolled down and right", {120, 300}, {30, 150, 109, 174}, 25, 80},
      {"a window larger than the screen", {120, 300}, {0, 100, 119, 129}, 30, 120},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const SHORT top = r.window.Top, left = r.window.Left;
    make(r.size, r.window, {left, static_cast<SHORT>(top + 3)});
    con.attr = 0x2F;
    con.at(con.cursor)->Attributes = 0x9E;
    con.shape = {40, TRUE};

    console_screen s;
    ASSERT_TRUE(console_screen_open(s));
    EXPECT_EQ(s.start_attr, 0x1E);
    const view_area area = console_screen_size(s);
    EXPECT_EQ(area.rows, r.rows);
    EXPECT_EQ(area.cols, r.cols);
    render_options view;
    view.rows = area.rows;
    view.cols = area.cols;
    screen_image m;
    put(m, 1, 1, "Erste Zeile", 0x1F);
    put(m, 25, 71, "Letzte", 0x4E);
    m.cur_x = 5;
    m.cur_y = 12;
    con.shape = {100, FALSE};  // the program hides the cursor meanwhile
    console_screen_draw(s, nullptr, m, view, 0);

    EXPECT_EQ(con.text({left, top}, 12), "Erste Zeile ");
    EXPECT_EQ(con.at({left, top})->Attributes, 0x1F);
    EXPECT_EQ(con.at({static_cast<SHORT>(left + 11), top})->Attributes, 7);
    const COORD last{static_cast<SHORT>(left + 70), static_cast<SHORT>(top + 24)};
    EXPECT_EQ(con.text(last, 6), "Letzte");
    EXPECT_EQ(con.at(last)->Attributes, 0x4E);
    EXPECT_EQ(con.cursor.X, left + 4);
    EXPECT_EQ(con.cursor.Y, top + 11);
    // What the window shows beyond the screen is blank, in the attribute
    // found, up to its last row and column.
    const SHORT right = r.window.Right, bottom = r.window.Bottom;
    for (const COORD c : {COORD{right, top}, COORD{left, bottom}, COORD{right, bottom}}) {
      if (c.X < left + screen_cols && c.Y < top + screen_rows) continue;
      EXPECT_EQ(con.text(c, 1), " ") << c.X << "," << c.Y;
      EXPECT_EQ(con.at(c)->Attributes, 0x2F) << c.X << "," << c.Y;
    }
    // Out of sight nothing changed: the history above and below the window,
    // and beside it in a wider buffer.
    for (const SHORT y : {SHORT{0}, static_cast<SHORT>(top - 1), static_cast<SHORT>(bottom + 1)})
      EXPECT_EQ(con.text({0, y}, r.size.X), std::string(static_cast<std::size_t>(r.size.X), 'h'))
          << "row " << y;
    if (left > 0) {
      EXPECT_EQ(con.text({0, top}, left), std::string(static_cast<std::size_t>(left), 'h'));
    }

    m.cur_x = 1;
    m.cur_y = 25;
    con.attr = 0x4E;
    console_screen_restore(s, m, view);
    EXPECT_EQ(con.cursor.X, left);
    EXPECT_EQ(con.cursor.Y, top + 24);
    EXPECT_EQ(con.attr, 0x2F);
    EXPECT_EQ(con.shape.dwSize, 40u);
    EXPECT_TRUE(con.shape.bVisible);
  }
}

// A console smaller than the screen (Windows Terminal, whose buffer is its
// window) shows the part of the screen the view gives: the view's first
// row and column at the window's top-left.
TEST_F(WinConsoleDraw, ASmallConsoleShowsThePartOfTheScreenTheViewGives) {
  make({60, 20}, {0, 0, 59, 19}, {0, 0});
  console_screen s;
  ASSERT_TRUE(console_screen_open(s));
  const view_area area = console_screen_size(s);
  EXPECT_EQ(area.rows, 20);
  EXPECT_EQ(area.cols, 60);
  render_options view;
  view.rows = area.rows;
  view.cols = area.cols;
  view.top = 5;
  view.left = 20;
  screen_image m;
  put(m, 6, 21, "Jahr:", 0x1F);
  m.cur_x = 27;
  m.cur_y = 6;
  console_screen_draw(s, nullptr, m, view, 0);
  EXPECT_EQ(con.text({0, 0}, 5), "Jahr:");
  EXPECT_EQ(con.cursor.X, 6);
  EXPECT_EQ(con.cursor.Y, 0);
}

// Each BEL of a draw sounds once where the console sounds BELs (processed
// output), and not at all where it would print them; without colour
// (NO_COLOR) every cell is light grey on black.
TEST_F(WinConsoleDraw, BellsSoundWhereTheConsoleSoundsThemAndNoColourIsGrey) {
  for (const DWORD mode : {DWORD{ENABLE_PROCESSED_OUTPUT}, DWORD{0}}) {
    SCOPED_TRACE(mode);
    make({80, 25}, {0, 0, 79, 24}, {0, 0});
    con.mode = mode;
    console_screen s;
    ASSERT_TRUE(console_screen_open(s));
    render_options view;
    view.rows = 25;
    view.colour = false;
    screen_image m;
    put(m, 3, 1, "Falsches Jahr", 0x4E);
    console_screen_draw(s, nullptr, m, view, 2);
    EXPECT_EQ(con.bells, mode != 0 ? 2 : 0);
    EXPECT_EQ(con.text({0, 2}, 13), "Falsches Jahr");
    EXPECT_EQ(con.at({0, 2})->Attributes, 7);
    EXPECT_EQ(con.text({0, 0}, 80), std::string(80, ' '));
  }
}

}  // namespace
