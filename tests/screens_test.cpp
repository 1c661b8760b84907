// The dialogue in this process on the screen model: what stands where, in
// which colour, each time the program waits for a key.
#include "screen/screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "ohne/globals.h"
#include "ohne/ohne.h"
#include "screen/console.h"
#include "support/bare_names_view.h"
#include "support/files.h"
#include "support/month_facts.h"

namespace fs = std::filesystem;

namespace {

// The script, the position in it and the recorded screens link the fixture to scripted_key, which
// is a plain function and cannot reach members. waits[n] is the screen after n keys were taken.
std::string keys;
std::size_t key_pos = 0;
std::vector<console_model> waits;  // the model each time a key is read

int scripted_key() {
  // Recorded even when the script has run out, so waits grows beyond the number of keys if the
  // dialogue asks for more than it was given.
  waits.push_back(con);
  if (key_pos >= keys.size()) return -1;
  // The cast keeps bytes from 0x80 up positive and so apart from the -1 for an exhausted script.
  return static_cast<unsigned char>(keys[key_pos++]);
}

constexpr unsigned char yellow = 14, light_red = 12, light_grey = 7;

// Row and columns count from 1 and both ends are included, so 68 to 80 gives 13 characters; blanks
// are kept, unlike in row.
std::string text(const console_model& m, int row, int from, int to) {
  std::string s;
  for (int x = from; x <= to; x++) s += static_cast<char>(m.cells[row - 1][x - 1].ch);
  return s;
}

// The row's text without its trailing blanks.
std::string row(const console_model& m, int r) {
  std::string s = text(m, r, 1, 80);
  // A blank row gives npos, whose + 1 wraps to 0, and so an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Checks blanks too, so a range wider than the text also fixes the colour of the empty cells.
bool all_attr(const console_model& m, int r, int from, int to, unsigned char a) {
  for (int x = from; x <= to; x++) {
    if (m.cells[r - 1][x - 1].attr != a) return false;
  }
  return true;
}

// Each test starts from a reset state and calls run, which plays the whole dialogue before it
// returns; the test then reads waits for the screens during it and con for the one left at the
// end. A second run in one test needs reset first, since run itself neither rewinds key_pos nor
// empties waits.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  // The state of a fresh process, for a dialogue of its own.
  void reset() {
    // The directory stays the same for the whole test, so files of an earlier dialogue are still
    // there after a further reset.
    fs::current_path(dir_.path);
    reset_globals();
    console_reset();
    con_hooks = console_hooks{};
    // Must follow the assignment of default hooks, which would remove it.
    con_hooks.read_key = scripted_key;
    waits.clear();
    key_pos = 0;
  }
  // Takes scripted_key out again, so that it does not stay installed after the test.
  void TearDown() override { con_hooks = console_hooks{}; }
  // Runs the dialogue on the typed keys; `waits` holds the screens.
  void run(const std::string& typed) {
    bare_names_view view;
    run(typed, view);
  }
  void run(const std::string& typed, dos_view& view) {
    // The string is copied with its length, so a script may contain a zero byte.
    keys = typed;
    program_main(view);
  }
  // Members are destroyed in reverse order: dir_ goes first and place_ after it.
  saved_place place_;
  temp_dir dir_;
};

TEST_F(Screens, IntroductionKeepsItsHeadingBandAndPromptsAtRow21Column68) {
  run("90\r2024\r\x1b");
  const console_model& intro = waits.at(0);
  EXPECT_EQ(text(intro, 2, 1, 39), "Hier kann man sich einen Monatskalender");
  EXPECT_TRUE(all_attr(intro, 2, 1, 39, yellow));
  EXPECT_EQ(text(intro, 2, 40, 55), " ohne Feiertage ");
  EXPECT_TRUE(all_attr(intro, 2, 40, 55, light_red));
  EXPECT_EQ(text(intro, 2, 56, 65), "erstellen.");
  EXPECT_TRUE(all_attr(intro, 2, 56, 65, yellow));
  EXPECT_EQ(row(intro, 4), "F\x81r jeden Monat entseht ein \"txt\"-Textfile, welches man");
  EXPECT_EQ(row(intro, 15), "-----------------------");
  EXPECT_EQ(text(intro, 17, 1, 23), "Hier kann man jetzt die");
  EXPECT_TRUE(all_attr(intro, 17, 24, 44, light_red));
  EXPECT_EQ(row(intro, 18),
            "Die \x81"
            "bliche Standard-L\x84nge sind f\x81r A4-L\x84ngsformat 90 Striche.");
  EXPECT_EQ(row(intro, 21),
            "Hier Strich-L\x84ngen-Anzahl eingeben und dann mit RETURN \"starten\" :");
  EXPECT_TRUE(all_attr(intro, 21, 6, 25, light_red));
  // The prompt's text ends in column 66 and one blank follows, which leaves the cursor on column
  // 68. The current attribute is already light red here, before a digit is typed.
  EXPECT_EQ(intro.cur_y, 21);
  EXPECT_EQ(intro.cur_x, 68);
  EXPECT_EQ(intro.attr, light_red);

  // The digits echo in light red behind the prompt.
  const console_model& typed = waits.at(2);
  EXPECT_EQ(text(typed, 21, 68, 69), "90");
  EXPECT_TRUE(all_attr(typed, 21, 68, 69, light_red));
}

TEST_F(Screens, YearPromptEndsAtRow4Column41AndEchoesInLightRed) {
  run("90\r2024\r\x1b");
  const console_model& year = waits.at(3);
  EXPECT_EQ(row(year, 1), "");
  EXPECT_EQ(row(year, 3), "Geben Sie das Jahr ganzzahlig (4-stellig) ein");
  EXPECT_EQ(row(year, 4), "und starten die Berechnung mit RETURN :");
  // All 80 columns are checked, so the blanks behind the prompt must be light grey as well.
  EXPECT_TRUE(all_attr(year, 3, 1, 80, light_grey));
  EXPECT_EQ(year.cur_y, 4);
  // The text of row 4 is 39 characters long and a blank follows it, so typing begins in column 41.
  EXPECT_EQ(year.cur_x, 41);
  // Three keys for the separator and four digits have been taken; the next is the RETURN that
  // starts the calculation.
  const console_model& typed = waits.at(7);
  EXPECT_EQ(text(typed, 4, 41, 44), "2024");
  EXPECT_TRUE(all_attr(typed, 4, 41, 44, light_red));
}

TEST_F(Screens, FileListAdviceAndEscPromptFillRows1To23) {
  run("90\r2024\r\x1b");
  // Nine keys, nine reads: the last one is the wait for ESC.
  ASSERT_EQ(waits.size(), 9u);
  const console_model& list = waits.at(8);
  EXPECT_EQ(row(list, 1), " Es sind folgende Text-Monats-Files:");
  EXPECT_EQ(row(list, 2), " 01_24.txt");
  EXPECT_EQ(row(list, 13), " 12_24.txt entstanden!");
  EXPECT_EQ(row(list, 14), "");
  EXPECT_EQ(row(list, 15), " Diese Files kann man jeweils einzeln ausdrucken !");
  EXPECT_EQ(row(list, 16), "");
  EXPECT_EQ(row(list, 17),
            " Es macht sich gut mit einem normalen Text-Editor oder dem Programm WORD.");
  EXPECT_EQ(row(list, 19),
            " TIMES NEW ROMAN als Schriftart // f\x81r Schriftgr\x94\xe1"
            "e 14");
  EXPECT_EQ(row(list, 22), " Und dann die jeweils 2 Seiten l\x84ngs (quer) zusammenkleben.");
  EXPECT_EQ(row(list, 23), " PROGRAMM BEENDEN MIT ESC-TASTE !");
  EXPECT_EQ(list.cur_y, 23);
  // The prompt takes 33 columns with its leading blank, and the cursor waits right behind it.
  EXPECT_EQ(list.cur_x, 34);
  EXPECT_TRUE(all_attr(list, 1, 1, 80, light_grey));
  EXPECT_TRUE(fs::exists(dir_.path / "12_24.txt"));
}

TEST_F(Screens, ClosingScreenLeavesTheCursorOnRow15) {
  run("90\r2024\r\x1b");
  EXPECT_EQ(row(con, 10), "");
  EXPECT_EQ(text(con, 11, 1, 16), std::string(16, ' '));
  // Cell indexes count from 0, so these are column 17 of rows 11 and 12, the first one behind the
  // 16 blanks of the margin.
  EXPECT_NE(con.cells[10][16].ch, ' ');
  EXPECT_NE(con.cells[11][16].ch, ' ');
  EXPECT_EQ(row(con, 13), "");
  EXPECT_EQ(con.cur_y, 15);
  EXPECT_EQ(con.cur_x, 1);
}

class ScreensDialogue : public Screens, public ::testing::WithParamInterface<dialogue_case> {};

// Each key typed is read once, and reading stops at ESC: a letter for the
// separator leaves no key to wait for at the year prompt. The last screen
// shows the year's message on row 3 with the ESC prompt on row 7, or the
// file list with the ESC prompt on row 23.
TEST_P(ScreensDialogue, EveryKeyIsReadOnceAndTheLastScreenShowsTheOutcome) {
  const dialogue_case& c = GetParam();
  run(c.typed);
  // One screen per key means that no key was left over and none was asked for beyond the script.
  // It also makes waits.back() the screen on which the last key was awaited.
  EXPECT_EQ(waits.size(), std::strlen(c.typed));
  const console_model& m = waits.back();
  // A null refusal marks a year that is accepted. Otherwise the text is stored without the leading
  // blank that the screen shows.
  if (c.refusal != nullptr) {
    EXPECT_EQ(row(m, 1), "");
    EXPECT_EQ(row(m, 3), std::string(" ") + c.refusal);
    EXPECT_EQ(row(m, 7), " PROGRAMM BEENDEN MIT ESC-TASTE !");
  } else {
    EXPECT_EQ(row(m, 1), " Es sind folgende Text-Monats-Files:");
    EXPECT_EQ(row(m, 2), " " + month_file_name(1, c.yy));
    EXPECT_EQ(row(m, 13), " " + month_file_name(12, c.yy) + " entstanden!");
    EXPECT_EQ(row(m, 23), " PROGRAMM BEENDEN MIT ESC-TASTE !");
  }
}

// The case's name becomes the suffix of the test's name, so names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Years, ScreensDialogue, ::testing::ValuesIn(dialogue_cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Screens, AnEscapeForTheSeparatorAlsoEndsTheEscWait) {
  run("\x1b");
  // The single key serves twice: it ends the separator's input and the wait at the end, with no
  // further read between them. Row 15 is where the closing screen leaves the cursor.
  EXPECT_EQ(waits.size(), 1u);
  EXPECT_EQ(con.cur_y, 15);
}

TEST_F(Screens, FourteenSeparatorDigitsWrapToRow22) {
  run("12345678901234\r2024\r\x1b");
  // After 14 digits, before RETURN. From column 68 the row has room for 13, so the last digit, 4,
  // goes to column 1 of the next row.
  const console_model& m = waits.at(14);
  EXPECT_EQ(text(m, 21, 68, 80), "1234567890123");
  EXPECT_EQ(text(m, 22, 1, 1), "4");
  EXPECT_TRUE(all_attr(m, 22, 1, 1, light_red));
}

// The row below names the file and the cause; the advice follows one row
// lower than after a full list, and nothing scrolls.
TEST_F(Screens, AMonthFileThatCannotBeOpenedClearsTheListAndSaysSoOnRow8) {
  // A directory with March's file name makes opening that file fail, while January and February
  // can still be written.
  fs::create_directory(dir_.path / "03_24.txt");
  run("90\r2024\r\x1b");
  const console_model& m = waits.back();
  EXPECT_EQ(row(m, 1), "");
  EXPECT_EQ(row(m, 8), " Monats-Textdatei l\x84\xe1t sich nicht speichern! entstanden!");
  EXPECT_EQ(row(m, 9), " 03_24.txt: ein Ordner dieses Namens ist im Weg");
  EXPECT_EQ(row(m, 10), "");
  EXPECT_EQ(row(m, 11), " Diese Files kann man jeweils einzeln ausdrucken !");
  EXPECT_EQ(row(m, 18), " Und dann die jeweils 2 Seiten l\x84ngs (quer) zusammenkleben.");
  EXPECT_EQ(row(m, 19), " PROGRAMM BEENDEN MIT ESC-TASTE !");
  EXPECT_TRUE(fs::exists(dir_.path / "02_24.txt"));
  // The dialogue stops at the month that failed: February's file is there, April's was not begun.
  EXPECT_FALSE(fs::exists(dir_.path / "04_24.txt"));
}

// A view whose host refuses the March file for `cause`.
class march_refused_view : public bare_names_view {
 public:
  explicit march_refused_view(replace_failure cause) : cause_(cause) {}
  int open_file(const std::string& path) override {
    // Only the end of the path is compared, so a directory in front of the name does not matter.
    // The length is tested first because size() - 9 would wrap on a shorter path and compare would
    // throw.
    if (path.size() >= 9 && path.compare(path.size() - 9, 9, "03_24.txt") == 0) return -1;
    return bare_names_view::open_file(path);
  }
  // Gives the cause whether or not an open has failed; the view keeps no record of its own.
  replace_failure last_failure() const override { return cause_; }

 private:
  replace_failure cause_;
};

// Each cause the host tells stands after the file's name in the console's
// code page; a failure without one leaves the name alone.
TEST_F(Screens, TheFileThatCannotBeSavedIsNamedWithItsCause) {
  // none and other share the bare line, as neither has a text to show. In the in_use line the
  // literal is split because f is a hex digit and would be taken into \x94.
  const struct {
    replace_failure cause;
    const char* line;
  } cases[] = {
      {replace_failure::none, " 03_24.txt"},
      {replace_failure::no_space, " 03_24.txt: kein Platz mehr auf dem Datentr\x84ger"},
      {replace_failure::no_permission, " 03_24.txt: keine Schreibrechte im Ordner"},
      {replace_failure::folder_in_the_way, " 03_24.txt: ein Ordner dieses Namens ist im Weg"},
      {replace_failure::non_file_in_the_way,
       " 03_24.txt: an ihrer Stelle steht ein Ger\x84t, eine Pipe oder ein Socket"},
      {replace_failure::write_protected,
       " 03_24.txt: die vorhandene Datei ist schreibgesch\x81tzt"},
      {replace_failure::in_use,
       " 03_24.txt: ist in einem anderen Programm ge\x94"
       "ffnet"},
      {replace_failure::other, " 03_24.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cause));
    // SetUp has prepared only the first case. Without this, key_pos would still stand at the end
    // of the script and the next dialogue would get -1 for its first key.
    reset();
    march_refused_view view(c.cause);
    run("90\r2024\r\x1b", view);
    const console_model& m = waits.back();
    EXPECT_EQ(row(m, 8), " Monats-Textdatei l\x84\xe1t sich nicht speichern! entstanden!");
    EXPECT_EQ(row(m, 9), c.line);
    EXPECT_TRUE(fs::exists(dir_.path / "02_24.txt"));
    // The refusing view returns before it reaches the base class, so no March file may appear.
    EXPECT_FALSE(fs::exists(dir_.path / "03_24.txt"));
  }
}

TEST_F(Screens, KeysOtherThanEscAtTheEndChangeNothing) {
  // The s suffix keeps the zero byte; as a plain literal the script would end there and ESC would
  // be lost. Zero followed by H is how a DOS keyboard read reports the up arrow, as two keys.
  run("90\r2024\rab\0H\x1b"s);
  ASSERT_EQ(waits.size(), 13u);
  // Index 8 is the first wait at the ESC prompt, so 9 to 12 are the screens after a, b, the zero
  // byte and H. An echo of one of them would have moved the cursor off column 34.
  for (std::size_t k = 9; k < waits.size(); k++) {
    EXPECT_EQ(row(waits[k], 23), " PROGRAMM BEENDEN MIT ESC-TASTE !");
    EXPECT_EQ(waits[k].cur_x, 34);
  }
}

}  // namespace
