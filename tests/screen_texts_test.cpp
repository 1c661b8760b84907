// Every row of each screen of the dialogue in full, as the user reads it
// (code page 437: \x81 u umlaut, \x84 a umlaut, \x94 o umlaut, \xE1 sharp s),
// and the colour of each part of its coloured rows. A letter changed
// anywhere in a text shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ohne/globals.h"
#include "ohne/ohne.h"
#include "screen/console.h"
#include "support/bare_names_view.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Shared by run_dialogue and next_key: typed is the script of keys, typed_pos the next one to hand
// out, and at_key grows by one screen per read. So at_key[n] is the screen after n keys were
// taken; for 90, RETURN, 2024, RETURN, ESC the indexes run from 0 to 8.
std::string typed;
std::size_t typed_pos = 0;
std::vector<console_model> at_key;  // the screen each time a key is read

int next_key() {
  // The copy comes before the end of the script is checked, so a read past the last key still adds
  // a screen and a size check on at_key notices it.
  at_key.push_back(con);
  if (typed_pos >= typed.size()) return -1;
  // Through unsigned char a byte from 0x80 up stays positive; a signed char 0xFF would otherwise
  // equal the -1 that stands for no more keys.
  return static_cast<unsigned char>(typed[typed_pos++]);
}

// The dialogue on these keys; at_key holds its screens, con the last one.
void run_dialogue(const std::string& keys) {
  // Locals are destroyed in reverse order, so place goes last, after dir.
  saved_place place;
  temp_dir dir;
  // The month files are written to the current directory, so this must come before program_main.
  fs::current_path(dir.path);
  reset_globals();
  console_reset();
  con_hooks = console_hooks{};
  // Set after con_hooks is replaced, which would drop it, and before program_main reads its first
  // key.
  con_hooks.read_key = next_key;
  typed = keys;
  typed_pos = 0;
  at_key.clear();
  bare_names_view view;
  program_main(view);
  // Only the hooks are put back; con keeps the last screen for tests that look at it after the
  // return.
  con_hooks = console_hooks{};
}

// The rows of a screen without their trailing blanks, rows 1 to 25.
std::vector<std::string> rows_of(const console_model& m) {
  std::vector<std::string> rows;
  for (const auto& cells : m.cells) {
    std::string s;
    for (const cell& c : cells) s += static_cast<char>(c.ch);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes an
    // empty string. Leading blanks stay.
    rows.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
  }
  return rows;
}

// The 25 rows: those given by number, every other one blank.
std::vector<std::string> screen(const std::vector<std::pair<int, std::string>>& given) {
  std::vector<std::string> rows(25);
  // Row numbers count from 1 and must lie in 1 to 25, as nothing checks the index. Rows not given
  // stay empty, so comparing with rows_of also proves that nothing else is on the screen.
  for (const auto& [row, text] : given) rows[static_cast<std::size_t>(row - 1)] = text;
  return rows;
}

// The whole attribute is compared, so a cell with the right foreground but other bits set as well
// does not match.
constexpr unsigned char yellow = 14, light_red = 12, light_grey = 7;

// Each cell from column `from` to column `to` of row `row` has attribute a.
::testing::AssertionResult coloured(const console_model& m, int row, int from, int to,
                                    unsigned char a) {
  // Both ends are included and count from 1, while the cells count from 0: row 2, column 40 is
  // cells[1][39]. The first wrong cell ends the search and is named in the failure.
  for (int x = from; x <= to; x++) {
    if (m.cells[row - 1][x - 1].attr != a)
      return ::testing::AssertionFailure() << "row " << row << " column " << x << " has attribute "
                                           << int(m.cells[row - 1][x - 1].attr);
  }
  return ::testing::AssertionSuccess();
}

TEST(ScreenTexts, TheIntroductionInFull) {
  run_dialogue("90\r2024\r\x1b");
  const console_model& intro = at_key.at(0);
  // Some literals are split after an escape because a hex escape takes every hex digit that
  // follows: \x81 directly before the b of "bliche" would be read as one longer number.
  EXPECT_EQ(rows_of(intro),
            screen({
                {2, "Hier kann man sich einen Monatskalender ohne Feiertage erstellen."},
                {4, "F\x81r jeden Monat entseht ein \"txt\"-Textfile, welches man"},
                {5, "mittels der Programme \"normaler\"-Editor oder WORD ausdrucken kann."},
                {7, "Die einzelnen Tage werden immer durch eine Strich-Zeile getrennt."},
                {8, "Beispiel:"},
                {9, "1.1.12 SONNTAG"},
                {10, "-----------------------"},
                {11, "----------------------- Nach einer Woche kommen 2 Strichzeilen."},
                {12, "2.1.12 MONTAG"},
                {13, "-----------------------"},
                {14, "3.1.12 DIENSTAG"},
                {15, "-----------------------"},
                {17, "Hier kann man jetzt die Strich-Zeichen-L\x84nge w\x84hlen."},
                {18,
                 "Die \x81"
                 "bliche Standard-L\x84nge sind f\x81r A4-L\x84ngsformat 90 Striche."},
                {21, "Hier Strich-L\x84ngen-Anzahl eingeben und dann mit RETURN \"starten\" :"},
            }));
  // The heading band in yellow with its red words, the two prompts' red
  // words, the rest light grey.
  EXPECT_TRUE(coloured(intro, 2, 1, 39, yellow));
  // The red part includes the blank on either side of its words: 39 columns before it, 16 for "
  // ohne Feiertage ", then 10 for "erstellen." up to column 65.
  EXPECT_TRUE(coloured(intro, 2, 40, 55, light_red));
  EXPECT_TRUE(coloured(intro, 2, 56, 65, yellow));
  EXPECT_TRUE(coloured(intro, 4, 1, 57, light_grey));
  EXPECT_TRUE(coloured(intro, 17, 1, 23, light_grey));
  EXPECT_TRUE(coloured(intro, 17, 24, 44, light_red));
  EXPECT_TRUE(coloured(intro, 17, 45, 52, light_grey));
  EXPECT_TRUE(coloured(intro, 21, 1, 5, light_grey));
  EXPECT_TRUE(coloured(intro, 21, 6, 25, light_red));
  // The colon stands in column 66; column 67 is the blank behind it, which rows_of cuts off, so
  // only its colour is checked here.
  EXPECT_TRUE(coloured(intro, 21, 26, 67, light_grey));
}

TEST(ScreenTexts, TheYearPromptInFull) {
  run_dialogue("90\r2024\r\x1b");
  // Index 3 is the screen after 9, 0 and RETURN, before the first digit of the year. The blank
  // rows in the expectation show that the introduction is gone.
  EXPECT_EQ(rows_of(at_key.at(3)), screen({
                                       {3, "Geben Sie das Jahr ganzzahlig (4-stellig) ein"},
                                       {4, "und starten die Berechnung mit RETURN :"},
                                   }));
}

TEST(ScreenTexts, ARefusedYearsMessageInFull) {
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"90\r1900\r\x1b", " Es kann nur ab der Jahreszahl 1901 berechnet werden!"},
      {"90\r2051\r\x1b", " Es kann nur bis zur Jahreszahl 2050 berechnet werden!"},
  };
  // 1900 and 2051 lie one year outside the accepted range at either end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    run_dialogue(c.keys);
    // Both scripts have nine keys, so index 8 is the screen waiting for ESC. The assertion ends
    // the test before at(8) could throw.
    ASSERT_EQ(at_key.size(), 9u);
    EXPECT_EQ(rows_of(at_key.at(8)), screen({
                                         {3, c.message},
                                         {7, " PROGRAMM BEENDEN MIT ESC-TASTE !"},
                                     }));
  }
}

TEST(ScreenTexts, TheFileListAndThePrintingAdviceInFull) {
  run_dialogue("90\r2024\r\x1b");
  ASSERT_EQ(at_key.size(), 9u);
  std::vector<std::pair<int, std::string>> rows = {{1, " Es sind folgende Text-Monats-Files:"}};
  // Month m stands on row m + 1, so the names fill rows 2 to 13: March gives " 03_24.txt" on row
  // 4. Only December's row carries the closing word.
  for (int m = 1; m <= 12; m++) {
    std::string name = " " + std::string(m < 10 ? "0" : "") + std::to_string(m) + "_24.txt";
    rows.push_back({m + 1, m == 12 ? name + " entstanden!" : name});
  }
  rows.insert(rows.end(),
              {
                  {15, " Diese Files kann man jeweils einzeln ausdrucken !"},
                  {17, " Es macht sich gut mit einem normalen Text-Editor oder dem Programm WORD."},
                  {18, " Die Einstellungen sind dann wie folgt:"},
                  {19,
                   " TIMES NEW ROMAN als Schriftart // f\x81r Schriftgr\x94\xe1"
                   "e 14"},
                  {20,
                   " Ausdruck im L\x84ngsformat A4! ->Quer geht auch. Strich-Zeichen-L\x84nge "
                   "beachten<-"},
                  {21, " Die Seiten oben oder unten beschneiden."},
                  {22, " Und dann die jeweils 2 Seiten l\x84ngs (quer) zusammenkleben."},
                  {23, " PROGRAMM BEENDEN MIT ESC-TASTE !"},
              });
  EXPECT_EQ(rows_of(at_key.at(8)), screen(rows));
}

TEST(ScreenTexts, TheClosingScreenInFull) {
  run_dialogue("90\r2024\r\x1b");
  // This reads con, not at_key, because the closing screen comes after the last key and no read
  // records it.
  EXPECT_EQ(rows_of(con), screen({
                              {11,
                               "                Mit besten Gr\x81\xe1"
                               "en, Stand Dezember 2026"},
                              {12, "                Geschrieben im Bergischen Land"},
                          }));
}

}  // namespace
