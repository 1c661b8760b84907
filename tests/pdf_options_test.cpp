// tepa-pdf's command line and the month and year its page labels take from a
// month file's title line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/options.h"
#include "pdf/page_marks.h"

namespace {

// The host's own help switch ("/?" on Windows) asks for help where the host
// has one; where it has none, or after "--", "/?" is a file's name.
TEST(PdfOptions, TheHostsHelpSwitchAsksForHelpOnlyWhereItHasOne) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* help_switch;
    options_answer answer;
  } cases[] = {
      {"host with /?", {"/?"}, "/?", options_answer::help},
      {"host without", {"/?"}, "", options_answer::run},
      {"after --", {"--", "/?"}, "/?", options_answer::run},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pdf_options options;
    std::string unknown;
    EXPECT_EQ(read_options(c.args, c.help_switch, options, unknown), c.answer);
  }
}

// Only a word of four digits is the year: a shorter number before it in the
// title line is not taken, and without such a word there is no label.
TEST(PdfMonthAndYear, OnlyAWordOfFourDigitsIsTheYear) {
  EXPECT_EQ(month_and_year({"KALENDER 12 FUER DAS JAHR 2024 UND DEN MONAT JANUAR"}), "Januar 2024");
  EXPECT_EQ(month_and_year({"NOTIZEN 12 JANUAR"}), "");
  EXPECT_EQ(month_and_year({"NOTIZEN 20245 JANUAR"}), "");
}

}  // namespace
