// How many rows tepa-pdf's lines take in its own console window, and when
// the window waits for a key: counted in characters, whatever their UTF-8
// bytes, and never a wait (nor a failure) for a window that tells no width.
#include "host/console_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string times(int n, const std::string& piece) {
  std::string s;
  for (int k = 0; k < n; k++) s += piece;
  return s;
}

TEST(ConsolePages, ALineTakesARowForEachWidthOfCharactersItBegins) {
  const struct {
    const char* name;
    std::string line;
    int columns;
    int rows;
  } cases[] = {
      {"79 a umlauts", times(79, "\xC3\xA4"), 80, 1},
      {"79 e acute, an odd continuation byte", times(79, "\xC3\xA9"), 80, 1},
      {"80 e acute", times(80, "\xC3\xA9"), 80, 2},
      {"79 sharp s", times(79, "\xC3\x9F"), 80, 1},
      {"79 euro signs, three bytes each", times(79, "\xE2\x82\xAC"), 80, 1},
      {"39 ellipses and a blank", times(39, "\xE2\x80\xA6") + " ", 40, 2},
      {"one character a row", "ab", 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows_of(c.line, c.columns), c.rows);
  }
}

// A window of no width (a console that reports none) never waits; one of a
// single column still waits before a line would scroll the first away.
TEST(ConsolePages, AWindowOfNoWidthNeverWaitsANarrowOneDoes) {
  console_page no_width{25, 0, 0};
  for (int k = 0; k < 100; k++) EXPECT_FALSE(wait_before(no_width, "01_24.pdf: 2 Seiten"));
  console_page narrow{3, 1, 0};
  EXPECT_FALSE(wait_before(narrow, "x"));  // two rows: the character, then the line end's
  EXPECT_TRUE(wait_before(narrow, "y"));
}

// A window set up as the Windows host sets up its own console's: its rows
// and columns told, nothing written yet. A list of 24 lines fits a window
// of 25 rows, with the cursor on the last for the closing prompt; the 25th
// line waits.
TEST(ConsolePages, AFreshWindowTakesAsManyLinesAsItHasRowsLessOne) {
  console_page window;
  window.rows = 25;
  window.columns = 80;
  for (int k = 0; k < 24; k++) EXPECT_FALSE(wait_before(window, "01_24.pdf: 2 Seiten")) << k;
  EXPECT_TRUE(wait_before(window, "01_25.pdf: 2 Seiten"));
}

}  // namespace
