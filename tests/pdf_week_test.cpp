// tepa-pdf --kw: the ISO 8601 week beside each Montag's line, checked
// against Python's own ISO calendar for every Monday from 1901 to 2050 and
// read back from the PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/week_number.h"
#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Every Monday from 1901 to 2050 as "TT.MM.JJ WEEK YEAR", by Python's
// date.isocalendar().
const char* const mondays_script = R"py(
import datetime
d = datetime.date(1901, 1, 7)
while d.year <= 2050:
    print(d.strftime('%d.%m.%y'), d.isocalendar()[1], d.year)
    d += datetime.timedelta(days=7)
)py";

TEST(WeekNumber, EveryMondayFrom1901To2050IsItsIsoWeek) {
  const command_result r = run_command({"python3", "-c", mondays_script});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int count = 0, week53 = 0;
  std::string date;
  for (int week, year; in >> date >> week >> year; count++) {
    const std::string line = date + "    Montag     ";
    const std::string expected = "KW " + std::to_string(week);
    ASSERT_EQ(week_label(line, year), expected) << date;
    // The first days of January also stand in December's file, whose
    // title names the year before.
    if (date.substr(3, 2) == "01" && std::stoi(date.substr(0, 2)) <= 6) {
      ASSERT_EQ(week_label(line, year - 1), expected) << date << " im Dezember";
    }
    week53 += week == 53;
  }
  EXPECT_EQ(count, 7826);  // 150 years of Mondays
  EXPECT_GT(week53, 20);
}

TEST(WeekNumber, OnlyAMontagsLineGetsALabel) {
  struct label_case {
    const char* line;
    int year;
    const char* label;
  };
  const label_case cases[] = {
      {"29.12.25    Montag     ", 2025, "KW 1"},  // the next year's first week
      {"28.12.26    Montag", 2026, "KW 53"},      // a year of 53 weeks
      {"\t 05.01.26 Montag", 2025, "KW 2"},       // December's file runs on into January
      {"30.12.25    Dienstag   ", 2025, ""},      // another day
      {"30.12.25    Montag     ", 2025, ""},      // said to be Monday, but a Tuesday
      {"29.12.25    Montag     ", 0, ""},         // no year in the title
      {"29.12.25    Montag     ", 2020, ""},      // a year the file cannot hold
      {"29.12.25    Montags", 2025, ""},          // another word
      {"Notiz 29.12.25 Montag", 2025, ""},        // no day line
      {"29.12.250   Montag", 2025, ""},           // no date
      {"32.12.25    Montag", 2025, ""},           // no such day
      {"29.13.25    Montag", 2025, ""},           // no such month
      {"29.12.25", 2025, ""},                     // no weekday
      {"", 2025, ""},
  };
  for (const label_case& c : cases) EXPECT_EQ(week_label(c.line, c.year), c.label) << c.line;
}

struct PdfWeek : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path;
  // The month files of `year` at 90 dashes, as the program writes them.
  void program_writes(const std::string& year) {
    run_options opt;
    opt.program = OHNE_PROGRAM;
    opt.cwd = dir;
    opt.input = "90\r" + year + "\r\x1b";
    ASSERT_TRUE(ended_normally(run_program(opt)));
  }
};

// Beside each Montag's line, at its baseline in the right margin, in 8 pt
// and grey; the rest of the page is as without --kw, and the week is read
// out as part of that day.
TEST_F(PdfWeek, TheWeekStandsBesideEachMontag) {
  program_writes("2025");
  program_writes("2026");
  const command_result plain = pdf_run(dir, {"12_25.txt", "12_26.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto without = pdf_words(dir / "12_25.pdf");
  ASSERT_EQ(pdf_run(dir, {"--kw", "12_25.txt", "12_26.txt"}).status, 0);
  const auto with = pdf_words(dir / "12_25.pdf");

  std::vector<pdf_word> others;
  std::vector<std::string> weeks, mondays;
  for (std::size_t k = 0; k < with.size(); k++) {
    if (with[k].text != "KW") {
      others.push_back(with[k]);
      continue;
    }
    ASSERT_LT(k + 1, with.size());
    const pdf_word& number = with[k + 1];
    weeks.push_back(number.text);
    // The Montag's date is the nearest word on the same baseline.
    std::string date;
    for (const pdf_word& w : with)
      if (w.page == with[k].page && std::abs(w.y1 - with[k].y1) < 1.5 && w.x0 < 100) date = w.text;
    mondays.push_back(date);
    EXPECT_GT(with[k].x0, 595.28 - 70.866) << date;  // in the right margin
    EXPECT_LT(number.x1, 595.28) << date;
    EXPECT_LT(with[k].y1 - with[k].y0, 0.7 * 14) << date;  // small
    k++;
  }
  EXPECT_EQ(mondays, (std::vector<std::string>{"01.12.25", "08.12.25", "15.12.25", "22.12.25",
                                               "29.12.25", "05.01.26"}));
  EXPECT_EQ(weeks, (std::vector<std::string>{"49", "50", "51", "52", "1", "2"}));
  ASSERT_EQ(others.size(), without.size());
  for (std::size_t k = 0; k < others.size(); k++) {
    EXPECT_EQ(others[k].text, without[k].text);
    EXPECT_EQ(others[k].x0, without[k].x0) << others[k].text;
    EXPECT_EQ(others[k].y0, without[k].y0) << others[k].text;
  }
  const auto streams = page_streams(dir / "12_25.pdf");
  ASSERT_FALSE(streams.empty());
  EXPECT_NE(streams[0][0].find("/F1 8 Tf\n0.5 g\n"), std::string::npos) << streams[0][0];
  const std::string tree =
      run_command({"pdfinfo", "-struct-text", (dir / "12_25.pdf").string()}).out;
  EXPECT_NE(tree.find("\"29.12.25    Montag KW 1\""), std::string::npos) << tree;

  std::vector<std::string> weeks_26;
  const auto words_26 = pdf_words(dir / "12_26.pdf");
  for (std::size_t k = 0; k + 1 < words_26.size(); k++)
    if (words_26[k].text == "KW") weeks_26.push_back(words_26[k + 1].text);
  // 28.12.2026 is in week 53, 4.1.2027 in the next year's first.
  EXPECT_EQ(weeks_26, (std::vector<std::string>{"50", "51", "52", "53", "1"}));
}

}  // namespace
