#include "text/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace {

// A small terminal that understands exactly the sequences the renderer may
// send and records anything else as an error. It is strict about scrolling:
// with line wrap on, a glyph in the last column moves on to the next row at
// once, and doing that on the last row counts as a scroll.
struct fake_terminal {
  int rows;
  int cols;
  std::vector<std::string> glyph;  // per cell, the UTF-8 glyph shown
  std::vector<std::string> sgr;    // per cell, the SGR parameters it was drawn with
  std::vector<int> writes;         // per cell, how often a glyph landed there
  int row = 0;
  int col = 0;
  bool wrap = true;
  bool cursor_visible = true;
  int bells = 0;
  int whole_clears = 0;  // ED 2: the whole terminal cleared
  // The colour drawn in now: -1 is the terminal's own.
  int fg = -1;
  int bg = -1;
  bool blink = false;
  std::string sgr_now;                // as "0;fg;bg[;5]"; "" is the terminal's default
  std::vector<std::string> sgr_sent;  // every SGR's parameters, in order
  std::vector<std::string> errors;

  fake_terminal(int r, int c)
      : rows(r),
        cols(c),
        glyph(static_cast<std::size_t>(r * c), " "),
        sgr(static_cast<std::size_t>(r * c)),
        writes(static_cast<std::size_t>(r * c)) {}

  std::size_t at(int r, int c) const { return static_cast<std::size_t>(r * cols + c); }
  const std::string& glyph_at(int r1, int c1) const { return glyph[at(r1 - 1, c1 - 1)]; }
  const std::string& sgr_at(int r1, int c1) const { return sgr[at(r1 - 1, c1 - 1)]; }
  int writes_total() const {
    int n = 0;
    for (int w : writes) n += w;
    return n;
  }
  void reset_counts() {
    std::fill(writes.begin(), writes.end(), 0);
    sgr_sent.clear();
    bells = 0;
  }

  void feed(std::string_view s) {
    std::size_t k = 0;
    while (k < s.size()) {
      auto b = static_cast<unsigned char>(s[k]);
      if (b == 0x1b) {
        k = control(s, k);
      } else if (b == '\a') {
        ++bells;
        ++k;
      } else if (b < 0x20 || b == 0x7f) {
        errors.push_back("control byte " + std::to_string(b));
        ++k;
      } else {
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        put(std::string(s.substr(k, len)));
        k += len;
      }
    }
  }

  std::size_t control(std::string_view s, std::size_t k) {
    if (k + 1 >= s.size() || s[k + 1] != '[') {
      errors.push_back("ESC without [");
      return k + 1;
    }
    std::size_t p = k + 2;
    while (p < s.size() && static_cast<unsigned char>(s[p]) >= 0x20 &&
           static_cast<unsigned char>(s[p]) <= 0x3F)
      ++p;
    if (p >= s.size()) {
      errors.push_back("unfinished sequence");
      return p;
    }
    std::string params(s.substr(k + 2, p - k - 2));
    char final_byte = s[p];
    if (final_byte == 'H') {
      int r = 1, c = 1;
      if (!params.empty() && std::sscanf(params.c_str(), "%d;%d", &r, &c) < 1) r = 0;
      if (r < 1 || c < 1 || r > rows || c > cols) errors.push_back("cursor to " + params);
      row = r - 1;
      col = c - 1;
    } else if (final_byte == 'C') {
      int by = 1;
      if (!params.empty() && std::sscanf(params.c_str(), "%d", &by) != 1) by = 0;
      if (by < 1 || col + by >= cols) errors.push_back("cursor forward " + params);
      col = std::min(col + by, cols - 1);
    } else if (final_byte == 'm') {
      sgr_sent.push_back(params);
      set_colour(params);
    } else if (final_byte == 'J' && params == "2") {
      ++whole_clears;
      std::fill(glyph.begin(), glyph.end(), " ");
      std::fill(sgr.begin(), sgr.end(), sgr_now);
    } else if (final_byte == 'J' && params.empty()) {  // to the end of the screen
      erase(at(row, col), glyph.size());
    } else if (final_byte == 'K' && params.empty()) {  // to the end of the line
      erase(at(row, col), at(row, 0) + static_cast<std::size_t>(cols));
    } else if (params == "?25" && (final_byte == 'l' || final_byte == 'h')) {
      cursor_visible = final_byte == 'h';
    } else if (params == "?7" && (final_byte == 'l' || final_byte == 'h')) {
      wrap = final_byte == 'h';
    } else {
      errors.push_back("unexpected sequence " + params + final_byte);
    }
    return p + 1;
  }

  void set_colour(const std::string& params) {
    std::size_t from = 0;
    do {
      const std::size_t semi = std::min(params.find(';', from), params.size());
      const int p = from == semi ? 0 : std::stoi(params.substr(from, semi - from));
      if (p == 0) {
        fg = bg = -1;
        blink = false;
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        fg = p;
      } else if (p >= 40 && p <= 47) {
        bg = p;
      } else if (p == 5 || p == 25) {
        blink = p == 5;
      } else {
        errors.push_back("unexpected SGR " + params);
      }
      from = semi + 1;
    } while (from <= params.size());
    sgr_now = fg < 0 && bg < 0 && !blink
                  ? ""
                  : "0;" + std::to_string(fg) + ";" + std::to_string(bg) + (blink ? ";5" : "");
  }

  void erase(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      glyph[k] = " ";
      sgr[k] = sgr_now;
    }
  }

  void put(const std::string& g) {
    if (row < 0 || row >= rows || col < 0 || col >= cols) {
      errors.push_back("glyph outside the terminal");
      return;
    }
    glyph[at(row, col)] = g;
    sgr[at(row, col)] = sgr_now;
    ++writes[at(row, col)];
    if (col + 1 < cols) {
      ++col;
    } else if (wrap) {
      if (row + 1 == rows) errors.push_back("scrolled");
      col = 0;
      row = std::min(row + 1, rows - 1);
    }
  }
};

// Writes CP437 text into the model from a 1-based row and column.
void put(screen_image& m, int row, int col, std::string_view text, unsigned char attr) {
  for (char c : text) {
    m.cells[row - 1][col - 1] = cell{static_cast<unsigned char>(c), attr};
    ++col;
  }
}

render_options term(int rows, int cols, bool colour = true) {
  render_options o;
  o.rows = rows;
  o.cols = cols;
  o.colour = colour;
  return o;
}

// A screen full of varied glyphs and attributes.
screen_image busy_model() {
  screen_image m;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c)
      m.cells[r][c] = cell{static_cast<unsigned char>((r * screen_cols + c) % 256),
                           static_cast<unsigned char>((r * 7 + c / 10) % 256)};
  m.cur_x = 12;
  m.cur_y = 9;
  return m;
}

// The terminal shows exactly the model's visible part.
void expect_shows(const fake_terminal& t, const screen_image& m) {
  for (int r = 1; r <= std::min(t.rows, screen_rows); ++r)
    for (int c = 1; c <= std::min(t.cols, screen_cols); ++c)
      ASSERT_EQ(t.glyph_at(r, c), cp437_glyph(m.cells[r - 1][c - 1].ch))
          << "row " << r << " col " << c;
}

// The terminal shows the model as a full draw on a fresh terminal shows it:
// every cell's glyph and colour, and the cursor where the pen says.
void expect_as_full_draw(const fake_terminal& t, const screen_image& m, const render_options& o,
                         const render_pen& pen) {
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  fake_terminal ref(t.rows, t.cols);
  render_pen fresh;
  ref.feed(render_frame(nullptr, m, o, 0, fresh));
  for (int r = 1; r <= t.rows; ++r)
    for (int c = 1; c <= t.cols; ++c) {
      ASSERT_EQ(t.glyph_at(r, c), ref.glyph_at(r, c)) << "row " << r << " col " << c;
      ASSERT_EQ(t.sgr_at(r, c), ref.sgr_at(r, c)) << "row " << r << " col " << c;
    }
  EXPECT_EQ(t.row, pen.row);
  EXPECT_EQ(t.col, pen.col);
  EXPECT_EQ(t.row, ref.row) << "the cursor on the model's cursor";
  EXPECT_EQ(t.col, ref.col);
}

// The pen after a full draw of m: the cursor on the model's, the colour of
// the last cell drawn.
render_pen drawn(const screen_image& m, const render_options& o) {
  render_pen pen;
  render_frame(nullptr, m, o, 0, pen);
  return pen;
}

TEST(Renderer, SmallChangesExactBytes) {
  screen_image before;
  put(before, 5, 1, "aaaa bbbb", 14);
  render_pen pen = drawn(before, term(24, 80));
  screen_image after = before;
  put(after, 2, 3, "Hi", 14);
  after.cur_y = 2;
  after.cur_x = 5;
  EXPECT_EQ(render_frame(&before, after, term(24, 80), 0, pen),
            "\x1b[?25l"
            "\x1b[2;3H\x1b[93mHi"
            "\x1b[?25h");

  // The echo of a key at the cursor, in the colour the terminal draws in:
  // the glyph alone.
  screen_image echo = after;
  put(echo, 2, 5, "9", 14);
  echo.cur_x = 6;
  EXPECT_EQ(render_frame(&after, echo, term(24, 80), 0, pen), "9");

  // A short unchanged gap is written again, a long one jumped over; only
  // the colour that changes is named.
  screen_image gaps = echo;
  put(gaps, 5, 1, "A", 14);
  put(gaps, 5, 6, "B", 14);
  put(gaps, 5, 40, "C", 14);
  put(gaps, 5, 41, "D", 0x1C);
  gaps.cur_y = 3;
  gaps.cur_x = 1;
  EXPECT_EQ(render_frame(&echo, gaps, term(24, 80), 0, pen),
            "\x1b[?25l"
            "\x1b[5HAaaa B\x1b[33CC\x1b[91;44mD"
            "\x1b[3H\x1b[?25h");
  EXPECT_EQ(pen.row, 2);
  EXPECT_EQ(pen.col, 0);
  EXPECT_EQ(pen.attr, 0x1C);

  // A gap in another colour is jumped over even when short.
  screen_image other = gaps;
  put(other, 5, 4, "x", 0x1C);  // after "Aaa" in yellow
  put(other, 5, 8, "y", 0x1C);
  other.cur_y = 5;
  other.cur_x = 9;
  EXPECT_EQ(render_frame(&gaps, other, term(24, 80), 0, pen),
            "\x1b[?25l\x1b[5;4Hx\x1b[3Cy\x1b[?25h");
}

// Frame after frame on one terminal, the pen always tells where its cursor
// stands and what it draws in, so that what it shows is each model as a full
// draw shows it.
TEST(Renderer, FramesInARowKeepThePenTrue) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "NO_COLOR");
    const render_options o = term(25, 80, colour);
    screen_image m = busy_model();
    fake_terminal t(25, 80);
    render_pen pen;
    t.feed(render_frame(nullptr, m, o, 0, pen));
    expect_as_full_draw(t, m, o, pen);
    for (int step = 1; step < 40; ++step) {
      SCOPED_TRACE(step);
      screen_image next = m;
      for (int k = 0; k < step % 7 + 1; ++k) {
        const int r = (step * 7 + k * 3) % screen_rows;
        const int c = (step * 13 + k * 29) % screen_cols;
        next.cells[r][c] = cell{static_cast<unsigned char>('a' + (step + k) % 26),
                                static_cast<unsigned char>(step % 3 == 0 ? 0x9E : step % 16)};
      }
      next.cur_y = step % screen_rows + 1;
      next.cur_x = (step * 11) % screen_cols + 1;
      t.feed(render_frame(&m, next, o, 0, pen));
      expect_as_full_draw(t, next, o, pen);
      m = next;
    }
  }
}

TEST(Renderer, DosColoursMapToAnsiByColour) {
  struct {
    unsigned char attr;
    const char* sgr;
  } cases[] = {
      {0x07, "0;37;40"},    // light grey on black
      {0x0E, "0;93;40"},    // yellow
      {0x0C, "0;91;40"},    // light red
      {0x01, "0;34;40"},    // blue
      {0x03, "0;36;40"},    // cyan
      {0x06, "0;33;40"},    // brown
      {0x00, "0;30;40"},    // black on black
      {0x08, "0;90;40"},    // dark grey
      {0x0F, "0;97;40"},    // white
      {0x1E, "0;93;44"},    // yellow on blue
      {0x4F, "0;97;41"},    // white on red
      {0x70, "0;30;47"},    // black on light grey
      {0x62, "0;32;43"},    // green on brown
      {0x8A, "0;92;40;5"},  // blinking light green
      {0xF5, "0;35;47;5"},  // blinking magenta on light grey
  };
  screen_image m;
  int col = 1;
  for (const auto& c : cases) put(m, 3, col++, "X", c.attr);
  fake_terminal t(25, 80);
  render_pen pen;
  t.feed(render_frame(nullptr, m, term(25, 80), 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  col = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(t.glyph_at(3, col), "X");
    EXPECT_EQ(t.sgr_at(3, col), c.sgr);
    ++col;
  }
  EXPECT_EQ(t.sgr_at(1, 1), "0;37;40");
}

TEST(Renderer, FullDrawShowsEverythingWithoutClearingTheTerminal) {
  screen_image m = busy_model();
  for (auto [rows, cols] :
       {std::pair{25, 80}, std::pair{30, 100}, std::pair{24, 80}, std::pair{10, 40}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    fake_terminal t(rows, cols);
    // Leftovers of an earlier program on the terminal.
    for (auto& g : t.glyph) g = "#";
    for (auto& a : t.sgr) a = "0;31;44";
    render_pen pen;
    t.feed(render_frame(nullptr, m, term(rows, cols), 0, pen));
    ASSERT_TRUE(t.errors.empty()) << t.errors[0];
    expect_shows(t, m);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c)
        if (r > screen_rows || c > screen_cols) {
          ASSERT_EQ(t.glyph_at(r, c), " ") << "beyond the screen is blank";
          ASSERT_EQ(t.sgr[t.at(r - 1, c - 1)], "") << "in the terminal's own colours";
        }
    // Some terminals keep a copy of every cleared screen in their scrollback.
    EXPECT_EQ(t.whole_clears, 0);
    EXPECT_EQ(t.row, 9 - 1);
    EXPECT_EQ(t.col, std::min(12, cols) - 1);
    EXPECT_TRUE(t.cursor_visible);
    EXPECT_TRUE(t.wrap);
  }
}

// The cursor's way through a run on small terminals: the separator prompt
// (row 21, column 68), the digits and RETURN after it, the year prompt (row
// 4, column 41), the list (column 34) and its ESC prompt, the closing
// screen (row 15, column 1). Each step starts from the view the one before
// left: the view goes only as far as the cursor needs and comes back toward
// the top-left as soon as the cursor allows.
TEST(Renderer, ViewFollowsTheCursor) {
  struct step {
    int cur_y, cur_x;  // model cursor
    int top, left;     // the view after it
  };
  const struct {
    const char* name;
    int rows, cols;  // terminal
    std::vector<step> steps;
  } cases[] = {
      {"60 x 25",
       25,
       60,
       {{21, 68, 0, 8},
        {21, 70, 0, 10},
        {21, 71, 0, 11},
        {4, 41, 0, 0},
        {4, 45, 0, 0},
        {6, 34, 0, 0},
        {23, 34, 0, 0},
        {15, 1, 0, 0}}},
      {"40 x 10",
       10,
       40,
       {{21, 68, 11, 28},
        {21, 71, 11, 31},
        {4, 41, 0, 1},
        {4, 45, 0, 5},
        {6, 34, 0, 0},
        {23, 34, 13, 0},
        {15, 1, 5, 0}}},
      {"80 x 24",
       24,
       80,
       {{21, 68, 0, 0}, {25, 34, 1, 0}, {24, 34, 0, 0}, {25, 1, 1, 0}, {15, 1, 0, 0}}},
      {"cursor beyond the screen counts as its edge", 20, 60, {{26, 81, 5, 20}, {0, 0, 0, 0}}},
      {"larger terminal: never moves", 30, 100, {{25, 80, 0, 0}, {1, 1, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    render_options o = term(c.rows, c.cols);
    for (const step& s : c.steps) {
      SCOPED_TRACE("cursor at row " + std::to_string(s.cur_y) + " col " + std::to_string(s.cur_x));
      screen_image m;
      m.cur_y = s.cur_y;
      m.cur_x = s.cur_x;
      const render_options before = o;
      EXPECT_EQ(follow_cursor(o, m), before.top != s.top || before.left != s.left);
      EXPECT_EQ(o.top, s.top);
      EXPECT_EQ(o.left, s.left);
    }
  }

  // A view left by a larger size (the terminal shrank) goes where the new
  // size puts it.
  render_options o = term(24, 80);
  o.top = 5;
  o.left = 30;
  screen_image m;
  m.cur_y = 10;
  m.cur_x = 10;
  EXPECT_TRUE(follow_cursor(o, m));
  EXPECT_EQ(o.top, 0);
  EXPECT_EQ(o.left, 0);
}

TEST(Renderer, DrawsTheViewAtTheTopLeft) {
  screen_image m = busy_model();
  m.cur_y = 22;
  m.cur_x = 70;
  render_options o = term(20, 60);
  ASSERT_TRUE(follow_cursor(o, m));
  fake_terminal t(20, 60);
  render_pen pen;
  t.feed(render_frame(nullptr, m, o, 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 60; ++c)
      ASSERT_EQ(t.glyph_at(r, c), cp437_glyph(m.cells[r - 1 + o.top][c - 1 + o.left].ch))
          << "row " << r << " col " << c;
  EXPECT_EQ(t.row, 22 - o.top - 1) << "the cursor on its cell";
  EXPECT_EQ(t.col, 70 - o.left - 1);

  // A change outside the view sends no cell; one inside lands where the view
  // puts it.
  screen_image next = m;
  put(next, 1, 1, "hidden", 12);
  put(next, 10, 30, "seen", 12);
  t.reset_counts();
  t.feed(render_frame(&m, next, o, 0, pen));
  EXPECT_TRUE(t.errors.empty());
  EXPECT_EQ(t.writes_total(), 4);
  EXPECT_EQ(t.glyph_at(10 - o.top, 30 - o.left), "s");

  render_options restore = o;
  fake_terminal after(20, 60);
  after.feed(render_restore(next, restore));
  EXPECT_EQ(after.row, 22 - o.top - 1);
  EXPECT_EQ(after.col, 70 - o.left - 1);
}

TEST(Renderer, BottomRightCellNeverScrolls) {
  screen_image m;
  put(m, 25, 75, "12345", 7);
  put(m, 25, 80, "\xDB", 14);
  fake_terminal t(25, 80);
  render_pen pen;
  t.feed(render_frame(nullptr, m, term(25, 80), 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  EXPECT_EQ(t.glyph_at(25, 80), cp437_glyph(0xDB));
  EXPECT_EQ(t.sgr_at(25, 80), "0;93;40");

  screen_image next = m;
  put(next, 25, 80, "X", 12);
  t.feed(render_frame(&m, next, term(25, 80), 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  EXPECT_EQ(t.glyph_at(25, 80), "X");
}

TEST(Renderer, OnlyChangedCellsInRunsOfOneAttribute) {
  screen_image before = busy_model();
  screen_image after = before;
  put(after, 5, 1, "aaa", 14);
  put(after, 5, 4, "bbb", 12);
  put(after, 5, 7, "ccc", 14);
  put(after, 20, 70, "\x81\x84\x94\xE1", 0x1F);
  after.cells[0][0].attr = 0x4E;  // colour change alone
  after.cur_x = 1;
  after.cur_y = 15;

  fake_terminal t(25, 80);
  render_pen pen;
  t.feed(render_frame(nullptr, before, term(25, 80), 0, pen));
  t.reset_counts();
  t.feed(render_frame(&before, after, term(25, 80), 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  expect_shows(t, after);
  EXPECT_EQ(t.sgr_at(5, 5), "0;91;40");
  EXPECT_EQ(t.sgr_at(20, 73), "0;97;44");
  EXPECT_EQ(t.sgr_at(1, 1), "0;93;41");

  int changed = 0;
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      const cell& x = before.cells[r][c];
      const cell& y = after.cells[r][c];
      bool differs = x.ch != y.ch || x.attr != y.attr;
      changed += differs;
      ASSERT_EQ(t.writes[t.at(r, c)], differs ? 1 : 0) << "row " << r + 1 << " col " << c + 1;
    }
  EXPECT_EQ(t.writes_total(), changed);
  // Runs: 0x4E, then 14, 12, 14 on row 5, then 0x1F; each SGR names only
  // what changes.
  EXPECT_EQ(t.sgr_sent, (std::vector<std::string>{"93;41;25", "40", "91", "93", "97;44"}));
  EXPECT_EQ(t.row, 14);
  EXPECT_EQ(t.col, 0);
  EXPECT_TRUE(t.cursor_visible);
}

TEST(Renderer, UnchangedModelSendsAtMostTheCursor) {
  screen_image m = busy_model();
  render_pen pen = drawn(m, term(25, 80));
  EXPECT_EQ(render_frame(&m, m, term(25, 80), 0, pen), "");
  screen_image moved = m;
  moved.cur_y = 15;
  moved.cur_x = 1;
  EXPECT_EQ(render_frame(&m, moved, term(25, 80), 0, pen), "\x1b[15H");
  moved.cur_x = 9;
  EXPECT_EQ(render_frame(&m, moved, term(25, 80), 0, pen), "\x1b[8C");
  // Off-screen in the model and on the terminal's edge: the same place.
  screen_image edge = m;
  edge.cur_y = 25;
  pen = drawn(edge, term(24, 80));
  screen_image beyond = edge;
  beyond.cur_y = 26;
  EXPECT_EQ(render_frame(&edge, beyond, term(24, 80), 0, pen), "");
}

TEST(Renderer, BellsAreSoundedOncePerPendingBell) {
  screen_image m;
  render_pen pen = drawn(m, term(25, 80));
  EXPECT_EQ(render_frame(&m, m, term(25, 80), 3, pen), "\a\a\a");
  fake_terminal t(25, 80);
  t.feed(render_frame(nullptr, m, term(25, 80), 2, pen));
  EXPECT_TRUE(t.errors.empty());
  EXPECT_EQ(t.bells, 2);
}

TEST(Renderer, NoColourSendsNoColourSequences) {
  screen_image before = busy_model();
  screen_image after = before;
  put(after, 10, 10, "text", 0x1E);
  after.cells[2][2].attr = 0x4F;  // only the colour differs: nothing to send
  const render_options o = term(25, 80, false);

  fake_terminal t(25, 80);
  render_pen pen;
  t.feed(render_frame(nullptr, before, o, 0, pen));
  t.feed(render_frame(&before, after, o, 0, pen));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  for (const std::string& p : t.sgr_sent) EXPECT_TRUE(p == "0" || p.empty()) << p;
  expect_shows(t, after);
  EXPECT_EQ(t.writes[t.at(2, 2)], 1) << "drawn once, by the full draw";
}

TEST(Renderer, RestoreLeavesTheCursorAtTheModel) {
  screen_image m;
  m.cur_y = 15;
  m.cur_x = 1;
  fake_terminal t(24, 80);
  t.feed("\x1b[?25l\x1b[?7l\x1b[0;93;40m");
  t.feed(render_restore(m, term(24, 80)));
  ASSERT_TRUE(t.errors.empty()) << t.errors[0];
  EXPECT_EQ(t.row, 14);
  EXPECT_EQ(t.col, 0);
  EXPECT_TRUE(t.cursor_visible);
  EXPECT_TRUE(t.wrap);
  EXPECT_EQ(t.sgr_now, "");

  m.cur_y = 25;
  fake_terminal small(24, 80);
  render_options o = term(24, 80);
  follow_cursor(o, m);
  small.feed(render_restore(m, o));
  EXPECT_TRUE(small.errors.empty());
  EXPECT_EQ(small.row, 23);
}

// A changed cell after a short unchanged gap whose cells have the changed
// cell's colour but not the colour the terminal draws in: written again, the
// gap would show in the wrong colour, so the cursor jumps over it.
TEST(RendererGaps, AGapInTheNextCellsColourButNotThePensIsJumpedOver) {
  const render_options o = term(25, 80);
  screen_image before;
  put(before, 5, 1, "x", 14);
  put(before, 5, 2, "gg", 0x1C);
  put(before, 5, 4, "y", 0x1C);
  fake_terminal t(25, 80);
  render_pen pen;
  t.feed(render_frame(nullptr, before, o, 0, pen));
  screen_image after = before;
  put(after, 5, 1, "X", 14);
  put(after, 5, 4, "Y", 0x1C);
  t.feed(render_frame(&before, after, o, 0, pen));
  expect_as_full_draw(t, after, o, pen);
  EXPECT_EQ(t.writes[t.at(4, 1)], 1) << "the gap drawn once, by the full draw";
}

// Every bell the program rang since the last frame sounds once, a single
// one too, with or without cells to draw.
TEST(RendererBells, EachPendingBellSoundsOnce) {
  const render_options o = term(25, 80);
  for (int bells : {0, 1, 2, 5}) {
    SCOPED_TRACE(bells);
    screen_image m = busy_model();
    render_pen pen = drawn(m, o);
    EXPECT_EQ(render_frame(&m, m, o, bells, pen),
              std::string(static_cast<std::size_t>(bells), '\a'));
    screen_image next = m;
    put(next, 3, 3, "neu", 0x0E);
    fake_terminal t(25, 80);
    t.feed(render_frame(nullptr, m, o, 0, pen));
    t.reset_counts();
    t.feed(render_frame(&m, next, o, bells, pen));
    EXPECT_EQ(t.bells, bells);
    expect_as_full_draw(t, next, o, pen);
  }
}

}  // namespace
