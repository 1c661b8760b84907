// The screen model written as lines for a terminal that cannot move its
// cursor: the dialogue's own screens, one after the other, as a teletype
// would show them.

#include "text/line_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/console.h"
#include "screen/screens.h"

namespace {

struct LineRenderer : ::testing::Test {
  line_pen pen;
  screen_image shown;
  bool drawn = false;

  void SetUp() override { console_reset(); }

  // What the terminal gets for the model as it stands now.
  std::string lines(int bells = 0) {
    const std::string out = render_lines(drawn ? &shown : nullptr, con, bells, pen);
    shown = con;
    drawn = true;
    return out;
  }
  // Keys typed at the integer input, echoed as the program echoes them.
  static void echo(const char* keys) { cprintf(keys); }
};

TEST_F(LineRenderer, TheDialogueGoesOutAsLinesWithoutEscapes) {
  intro_screen();
  const std::string intro = lines();
  EXPECT_EQ(intro.find('\x1b'), std::string::npos);
  EXPECT_TRUE(intro.starts_with(
      "\r\nHier kann man sich einen Monatskalender ohne Feiertage erstellen.\r\n\r\n"
      "F\xC3\xBCr jeden Monat entseht ein \"txt\"-Textfile, welches man\r\n"))
      << intro;
  // The prompt stands last, blanks before the cursor kept, no line end.
  EXPECT_TRUE(
      intro.ends_with("\r\n\r\n\r\nHier Strich-L\xC3\xA4ngen-Anzahl eingeben und dann mit "
                      "RETURN \"starten\" : "))
      << intro;

  // The echo of the digits goes on after the prompt; RETURN's echo only
  // moves the cursor back, which a line cannot show.
  echo("90");
  EXPECT_EQ(lines(), "90");
  echo("\r");
  EXPECT_EQ(lines(), "");

  // The year screen is a new page on a line of its own.
  year_screen();
  EXPECT_EQ(lines(),
            "\r\n\r\n\r\nGeben Sie das Jahr ganzzahlig (4-stellig) ein\r\n"
            "und starten die Berechnung mit RETURN : ");
  echo("2024");
  EXPECT_EQ(lines(), "2024");
  echo("\r");
  year_screen_end();
  year_too_early_screen();
  show_esc_prompt();
  EXPECT_EQ(lines(),
            "\r\n\r\n\r\n Es kann nur ab der Jahreszahl 1901 berechnet werden!\r\n\r\n\r\n\r\n"
            " PROGRAMM BEENDEN MIT ESC-TASTE !");
  // Keys passed over change nothing; a BEL still sounds.
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(lines(2), "\a\a");

  // The closing screen ends where its cursor stands: row 15, column 1.
  closing_screen();
  const std::string closing = lines();
  std::string ten_empty;
  for (int k = 0; k < 10; ++k) ten_empty += "\r\n";
  EXPECT_TRUE(closing.starts_with("\r\n" + ten_empty + std::string(16, ' ') + "Mit besten Gr"))
      << closing;
  EXPECT_TRUE(closing.ends_with("\r\n\r\n\r\n")) << closing;
  EXPECT_EQ(pen.row, 15);
  EXPECT_EQ(pen.col, 1);
  EXPECT_EQ(render_lines_end(pen), "") << "the last line is ended already";
}

TEST_F(LineRenderer, AChangeBeforeThePenRewritesItsRowOrStartsANewPage) {
  intro_screen();
  lines();
  // A RETURN first, then digits: they overwrite the prompt row's start.
  echo("\r7");
  // From column 1 after a CR: the rest of the row stands as it was.
  EXPECT_EQ(lines(), "\r7");
  EXPECT_EQ(pen.row, 21);
  EXPECT_EQ(pen.col, 2);

  // A change above the pen's row: a new page from row 1, after a line end.
  con.cells[0][0].ch = 'X';
  const std::string page = lines();
  EXPECT_TRUE(page.starts_with("\r\nX\r\nHier kann man")) << page;

  // Given back mid-line: the line is ended.
  EXPECT_EQ(render_lines_end(pen), "\r\n");
}

// A glyph in the last column ends its row's text; the line is not ended
// after it, as nothing below it changed and the cursor stands above it: the
// terminal's next line is the one the next change goes to.
TEST_F(LineRenderer, AGlyphInTheLastColumnEndsTheTextWithoutALineEnd) {
  lines();
  con.cells[2][79].ch = 'X';
  EXPECT_EQ(lines(), "\r\n\r\n" + std::string(79, ' ') + "X");
  EXPECT_EQ(pen.row, 3);
  EXPECT_EQ(pen.col, 81);

  // That cell alone changed again: its row written again after a CR.
  con.cells[2][79].ch = 'Y';
  EXPECT_EQ(lines(), "\r" + std::string(79, ' ') + "Y");
  EXPECT_EQ(pen.row, 3);
  EXPECT_EQ(pen.col, 81);
}

}  // namespace
