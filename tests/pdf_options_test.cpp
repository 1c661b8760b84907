// tepa-pdf's command line and the month and year its page labels take from a
// month file's title line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/options.h"
#include "pdf/page_marks.h"

namespace {

// tepa-pdf takes its options in the host's form as in the "--" form; where
// the host has none, or after "--", such a word is a file's name.
TEST(PdfOptions, OptionsInTheHostsForm) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    char host_mark;
    options_answer answer;
    std::vector<std::string> files;
  } cases[] = {
      {"host with /?", {"/?"}, '/', options_answer::help, {}},
      {"host without", {"/?"}, 0, options_answer::run, {"/?"}},
      {"after --", {"--", "/?"}, '/', options_answer::run, {"/?"}},
      {"all four",
       {"/quer", "/JAHR", "/schlicht", "/kw", "a.txt"},
       '/',
       options_answer::run,
       {"a.txt"}},
      {"unknown", {"/q"}, '/', options_answer::unknown, {}},
      {"a lone dash", {"-"}, '/', options_answer::run, {"-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pdf_options options;
    std::string unknown;
    EXPECT_EQ(read_options(c.args, c.host_mark, options, unknown), c.answer);
    if (c.answer != options_answer::run) continue;
    EXPECT_EQ(options.files, c.files);
    const bool all = c.args.size() == 5;
    EXPECT_EQ(options.landscape, all);
    EXPECT_EQ(options.year, all);
    EXPECT_EQ(options.plain, all);
    EXPECT_EQ(options.week_numbers, all);
  }
  pdf_options options;
  std::string unknown;
  EXPECT_EQ(read_options({"--kw"}, 0, options, unknown), options_answer::run);
  EXPECT_TRUE(options.week_numbers);
}

// The help names the host's forms right after the options' list where the
// host has them, and only there.
TEST(PdfOptions, TheHelpNamesTheHostsForms) {
  const std::vector<std::string> posix = pdf_help_text(0), windows = pdf_help_text('/');
  EXPECT_EQ(std::find(posix.begin(), posix.end(), "  /?          diese Hilfe"), posix.end());
  const auto version = std::find(windows.begin(), windows.end(), "  --version   die Version");
  ASSERT_LE(version + 3, windows.end());
  EXPECT_EQ(version[1], "  /?          diese Hilfe");
  EXPECT_EQ(version[2], "  /quer, /jahr, /schlicht, /kw wie --quer, --jahr, --schlicht, --kw");
  EXPECT_EQ(windows.size(), posix.size() + 2);
}

// Only a word of four digits is the year: a shorter number before it in the
// title line is not taken, and without such a word there is no label.
TEST(PdfMonthAndYear, OnlyAWordOfFourDigitsIsTheYear) {
  EXPECT_EQ(month_and_year({"KALENDER 12 FUER DAS JAHR 2024 UND DEN MONAT JANUAR"}), "Januar 2024");
  EXPECT_EQ(month_and_year({"NOTIZEN 12 JANUAR"}), "");
  EXPECT_EQ(month_and_year({"NOTIZEN 20245 JANUAR"}), "");
}

}  // namespace
