#include "monthfile/month_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "monthfile/fields.h"
#include "ohne/globals.h"
#include "support/files.h"
#include "support/month_facts.h"

namespace fs = std::filesystem;

namespace {

std::string month_text(int year, int month, int dashes) {
  reset_globals();
  fill_tables();
  gv.ges_jahr = static_cast<int16_t>(year);
  gv.ges_zeile = static_cast<int16_t>(dashes);
  std::string out;
  build_month_text(month, out);
  return out;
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
        ASSERT_EQ(text.size(), month_file_size(dashes, long_file))
            << year << "-" << month << " N=" << dashes;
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
    fill_tables();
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

// An old month file in another letter case is replaced under its own name;
// of case twins the one spelt as the program spells the name gets the text,
// else the first in byte order, and every other twin stays as it was.
TEST_F(MonthFileOnDisk, AnOldFileInAnotherCaseIsReplacedUnderItsName) {
  struct row {
    std::vector<std::string> before;
    std::string written;
  };
  const std::vector<row> rows = {
      {{"01_24.TXT"}, "01_24.TXT"},
      {{"01_24.TXT", "01_24.txt"}, "01_24.txt"},
      {{"01_24.txt", "01_24.Txt", "01_24.TXT"}, "01_24.txt"},
      {{"01_24.Txt", "01_24.TXT", "01_24.tXT"}, "01_24.TXT"},
  };
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  for (const row& r : rows) {
    SCOPED_TRACE(r.written);
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "tepa.exe") fs::remove(e.path());
    for (const std::string& name : r.before) std::ofstream(dir_ / name) << "alt " << name;
    ASSERT_TRUE(monats_datei(1, host_dos()));
    EXPECT_EQ(gv.g.substr(gv.g.size() - 10), "\\01_24.txt");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = r.before;
    expected.push_back("tepa.exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const std::string& name : r.before)
      EXPECT_EQ(slurp(dir_ / name), name == r.written ? text : "alt " + name) << name;
  }
}

// The file system behind the DOS view as a model, for the faults a test
// cannot easily bring about on the host. The program file is found nowhere,
// so month files have bare names. A file's new text stands only once it is
// closed; what a write took before the disk filled stands too if the file is
// closed instead of given up. A close can be made to fail, as a close that
// cannot finish a write on a network disk fails: nothing new stands then.
class fake_disk : public dos_view {
 public:
  enum class kind { file, link, fifo, directory };
  struct entry {
    kind what = kind::file;
    std::string text;  // a file's text, or the name a link leads to
    bool read_only = false;
    bool operator==(const entry&) const = default;
  };
  std::map<std::string, entry> entries;
  std::size_t room = SIZE_MAX;  // bytes the disk takes before it is full
  bool close_fails = false;
  std::vector<std::string> calls;

  char current_drive() const override { return 'C'; }
  std::string current_dir(char) const override { return ""; }
  bool find_first(const std::string&) const override { return false; }
  std::string path_variable() const override { return ""; }

  int open_file(const std::string& path) override {
    calls.push_back("open");
    std::string name = path;
    auto it = entries.find(name);
    if (it != entries.end() && it->second.what == kind::link) {
      name = it->second.text;
      it = entries.find(name);
    }
    if (it != entries.end() && (it->second.what != kind::file || it->second.read_only)) return -1;
    pending_name_ = name;
    pending_.clear();
    return 5;
  }
  bool write_file(int, const void* data, std::size_t n) override {
    calls.push_back("write");
    const std::size_t fits = std::min(n, room - pending_.size());
    pending_.append(static_cast<const char*>(data), fits);
    return fits == n;
  }
  bool close_file(int) override {
    calls.push_back("close");
    if (close_fails) return false;
    entries[pending_name_] = entry{kind::file, pending_, false};
    return true;
  }
  void remove_file(int) override {
    calls.push_back("remove");
    pending_.clear();
  }

 private:
  std::string pending_name_;
  std::string pending_;
};

using calls_t = std::vector<std::string>;

struct fault_case {
  const char* name;
  std::map<std::string, fake_disk::entry> before;
  std::size_t room;
  const char* written;  // the entry that takes the whole text, or nullptr
  calls_t calls;
  bool close_fails = false;
};

void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

class MonthFileFaults : public ::testing::TestWithParam<fault_case> {};

// January 2024 with N = 90 (4742 bytes) made over whatever stands in its
// place: either the whole text stands where it belongs, or everything is as
// it was and the new text was given up, never closed.
TEST_P(MonthFileFaults, WholeTextOrNothingChanged) {
  const fault_case& c = GetParam();
  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 90;
  fake_disk disk;
  disk.entries = c.before;
  disk.room = c.room;
  disk.close_fails = c.close_fails;

  EXPECT_EQ(monats_datei(1, disk), c.written != nullptr);
  EXPECT_EQ(gv.g, "01_24.txt");
  EXPECT_EQ(gv.handle, -1);
  EXPECT_EQ(disk.calls, c.calls);
  auto expected = c.before;
  if (c.written != nullptr) {
    expected[c.written] = {fake_disk::kind::file, slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"),
                           false};
  }
  EXPECT_EQ(disk.entries, expected);
}

using kind = fake_disk::kind;
const calls_t made = {"open", "write", "close"};
const calls_t given_up = {"open", "write", "remove"};
const calls_t refused = {"open"};
const fake_disk::entry old_file{kind::file, "\r\nalter Kalender\r\n", false};
const fake_disk::entry to_archive{kind::link, "archiv.txt", false};

INSTANTIATE_TEST_SUITE_P(
    FakeDisk, MonthFileFaults,
    ::testing::Values(
        fault_case{"NothingThere", {}, SIZE_MAX, "01_24.txt", made},
        fault_case{"LongerOldFile",
                   {{"01_24.txt", {kind::file, std::string(10000, 'x'), false}}},
                   SIZE_MAX,
                   "01_24.txt",
                   made},
        fault_case{"DiskFillsAtByte1000", {{"01_24.txt", old_file}}, 1000, nullptr, given_up},
        fault_case{"DiskFullFromByte0", {}, 0, nullptr, given_up},
        fault_case{"CloseFails", {{"01_24.txt", old_file}}, SIZE_MAX, nullptr, made, true},
        fault_case{"LinkToAFile",
                   {{"01_24.txt", to_archive}, {"archiv.txt", old_file}},
                   SIZE_MAX,
                   "archiv.txt",
                   made},
        fault_case{"LinkWhileTheDiskFills",
                   {{"01_24.txt", to_archive}, {"archiv.txt", old_file}},
                   4741,
                   nullptr,
                   given_up},
        fault_case{"Fifo", {{"01_24.txt", {kind::fifo, "", false}}}, SIZE_MAX, nullptr, refused},
        fault_case{
            "ReadOnlyFile", {{"01_24.txt", {kind::file, "alt", true}}}, SIZE_MAX, nullptr, refused},
        fault_case{"Directory",
                   {{"01_24.txt", {kind::directory, "", false}}},
                   SIZE_MAX,
                   nullptr,
                   refused}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
