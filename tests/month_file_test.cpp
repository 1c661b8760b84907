#include "monthfile/month_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/calendar.h"
#include "monthfile/fields.h"
#include "ohne/globals.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

std::string month_text(int year, int month, int dashes) {
  reset_globals();
  tabellen_fuellen();
  gv.ges_jahr = static_cast<int16_t>(year);
  gv.ges_zeile = static_cast<int16_t>(dashes);
  std::string out;
  monat_schreiben(month, out);
  return out;
}

bool begins_on_monday(int year, int month) {
  using namespace std::chrono;
  const sys_days first =
      std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1;
  return weekday{first} == Monday;
}

TEST(MonthFields, StemAndDateFieldHaveTwoDigitsEach) {
  reset_globals();
  st(1905, 1);
  EXPECT_STREQ(gv.c, "01_05");
  st(2024, 10);
  EXPECT_STREQ(gv.c, "10_24");
  stt(2000, 2, 9);
  EXPECT_STREQ(gv.c, "09.02.00   ");
  st3(1999, 9);
  EXPECT_STREQ(gv.jah, "1999");
  EXPECT_STREQ(gv.mona, "SEPTEMBER");
}

struct golden_case {
  const char* fixture;
  int year, month, dashes;
};

class MonthFileGolden : public ::testing::TestWithParam<golden_case> {};

TEST_P(MonthFileGolden, TextEqualsTheGoldenFile) {
  const golden_case& c = GetParam();
  const std::string expected = slurp(fs::path(OHNE_FIXTURES) / c.fixture);
  ASSERT_FALSE(expected.empty()) << c.fixture;
  EXPECT_EQ(month_text(c.year, c.month, c.dashes), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MonthFileGolden,
                         ::testing::Values(golden_case{"01_24_n90.txt", 2024, 1, 90},
                                           golden_case{"02_24_n5.txt", 2024, 2, 5},
                                           golden_case{"02_04_n5.txt", 1904, 2, 5},
                                           golden_case{"12_50_n90.txt", 2050, 12, 90},
                                           golden_case{"07_01_n0.txt", 1901, 7, 0}),
                         [](const ::testing::TestParamInfo<golden_case>& p) {
                           std::string name = p.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

TEST(MonthFile, JanuaryOf2024EndsOnTheFifthOfFebruaryAtLine87) {
  const std::string text = month_text(2024, 1, 90);
  EXPECT_EQ(text.size(), 4742u);
  EXPECT_EQ(gv.spalte, 87);
  EXPECT_EQ(gv.ges_tag, 5);
  EXPECT_EQ(gv.ges_monat, 2);
  EXPECT_NE(text.find("05.02.24    Montag     \r\n"), std::string::npos);
  EXPECT_EQ(text.find("06.02.24"), std::string::npos);
}

TEST(MonthFile, DecemberRunsIntoTheNextYear) {
  const std::string text = month_text(2050, 12, 3);
  EXPECT_EQ(gv.ges_jahr, 2051);
  // 1 January 2051 is a Sonntag, followed by its two separator lines.
  EXPECT_NE(text.find("01.01.51    Sonntag    \r\n---\r\n---\r\n02.01.51"), std::string::npos);
  EXPECT_NE(text.find("04.01.51    Mittwoch   \r\n---\r\n"), std::string::npos);
}

TEST(MonthFile, NegativeSeparatorLengthWritesNoDashes) {
  EXPECT_EQ(month_text(2024, 3, -7), month_text(2024, 3, 0));
}

// 35 days give 1025 + 40 N bytes and 84 line ends; a month that begins on a
// Montag gives 36 days, 1052 + 41 N bytes and 86 line ends.
TEST(MonthFile, SizeLawHoldsForEveryMonthOf1901To2050) {
  for (int dashes : {0, 1, 90, 1000}) {
    for (int year = 1901; year <= 2050; year++) {
      for (int month = 1; month <= 12; month++) {
        const std::string text = month_text(year, month, dashes);
        const bool long_file = begins_on_monday(year, month);
        const std::size_t expected = long_file ? 1052u + 41u * static_cast<unsigned>(dashes)
                                               : 1025u + 40u * static_cast<unsigned>(dashes);
        ASSERT_EQ(text.size(), expected) << year << "-" << month << " N=" << dashes;
        std::size_t line_ends = 0;
        for (std::size_t k = 0; (k = text.find("\r\n", k)) != std::string::npos; k += 2)
          line_ends++;
        ASSERT_EQ(line_ends, long_file ? 86u : 84u) << year << "-" << month;
      }
    }
  }
}

// The whole production on the host: the program file found in the working
// directory, the month file beside it.
class MonthFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path;
    std::ofstream(dir_ / "tepa.exe") << "program";
    fs::current_path(dir_);
    setenv("PATH", "", 1);
    reset_globals();
    tabellen_fuellen();
    gv.ges_jahr = 2024;
    gv.ges_zeile = 90;
  }
  saved_place place_;
  temp_dir tmp_;
  fs::path dir_;
};

TEST_F(MonthFileOnDisk, WritesTheFileBesideTheProgramAndNamesIt) {
  ASSERT_TRUE(monats_datei(1, host_dos()));
  EXPECT_EQ(slurp(dir_ / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  EXPECT_EQ(gv.g.substr(gv.g.size() - 10), "\\01_24.txt");
  EXPECT_EQ(gv.g.substr(0, 3), "C:\\");
}

TEST_F(MonthFileOnDisk, ALongerOldFileIsCutToTheNewLength) {
  std::ofstream(dir_ / "01_24.txt") << std::string(10000, 'x');
  ASSERT_TRUE(monats_datei(1, host_dos()));
  EXPECT_EQ(fs::file_size(dir_ / "01_24.txt"), 4742u);
}

TEST_F(MonthFileOnDisk, ADirectoryOfThatNameFailsAndNothingIsWritten) {
  fs::create_directory(dir_ / "01_24.txt");
  EXPECT_FALSE(monats_datei(1, host_dos()));
  EXPECT_TRUE(fs::is_directory(dir_ / "01_24.txt"));
}

TEST_F(MonthFileOnDisk, AFullDiskIsAFailureAndLeavesNoCutFile) {
  fs::create_symlink("/dev/full", dir_ / "02_24.txt");
  EXPECT_FALSE(monats_datei(2, host_dos()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "02_24.txt")));
}

}  // namespace
