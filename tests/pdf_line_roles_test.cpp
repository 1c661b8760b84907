// What a month file's lines are to a reader of its PDF, as one part of the
// file puts them together: the title is the heading even after blank lines
// in front of it, and the week stands beside a Montag's line once, on its
// first printed line, only where it was asked for and the title names the
// year.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/line_tags.h"
#include "pdf/month_part.h"

namespace {

const std::string january_2024 = "KALENDER FUER DAS JAHR 2024 UND DEN MONAT JANUAR";

// The role of the printed line whose first run begins with `text`.
line_role role_of(const pdf_part& part, const std::string& text) {
  for (std::size_t k = 0; k < part.lines.size(); k++)
    if (!part.lines[k].empty() && part.lines[k][0].text.starts_with(text)) return part.tags[k].role;
  ADD_FAILURE() << "no printed line begins with " << text;
  return line_role::blank;
}

// Blank lines in front of the title (empty, or only blanks and tabs) leave
// it the heading a screen reader announces; the days stay paragraphs.
TEST(PdfLineRoles, TheTitleIsTheHeadingAfterBlankLinesInFrontOfIt) {
  for (const char* front : {"", "\t", " \t ", "\t\t"}) {
    SCOPED_TRACE(std::string("front line \"") + front + "\"");
    const std::vector<std::string> lines = {front, january_2024, std::string(90, '-'),
                                            "01.01.24    Montag"};
    const pdf_part part = month_part(lines, a4(false), false);
    ASSERT_EQ(part.tags.size(), part.lines.size());
    EXPECT_EQ(role_of(part, "KALENDER"), line_role::heading);
    EXPECT_EQ(role_of(part, "01.01.24"), line_role::paragraph);
    EXPECT_EQ(role_of(part, "---"), line_role::artifact);
    EXPECT_EQ(part.tags[0].role, line_role::blank);
  }
}

// A separator is drawn but never read out, whatever its blanks and tabs
// and however long (its dashes are looked at a block at a time); a line
// with anything else among its dashes is read out as a paragraph.
TEST(PdfLineRoles, SeparatorsWithBlanksAndTabsAreArtifactsOfAnyLength) {
  const std::string d300(300, '-');
  struct row {
    std::string line;
    line_role role;
  } rows[] = {
      {std::string(90, '-'), line_role::artifact},
      {" " + std::string(90, '-'), line_role::artifact},
      {"\t- - -\t", line_role::artifact},
      {d300 + " " + d300, line_role::artifact},
      {d300 + d300 + "\t", line_role::artifact},
      {std::string(600, '-'), line_role::artifact},
      {"-- Notiz --", line_role::paragraph},
      {d300 + "x", line_role::paragraph},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line.substr(0, 40) + "... (" + std::to_string(r.line.size()) + ")");
    const std::vector<std::string> lines = {january_2024, r.line};
    const pdf_part part = month_part(lines, a4(false), false);
    ASSERT_EQ(part.tags.size(), part.lines.size());
    for (std::size_t k = 1; k < part.tags.size(); k++) {
      if (!part.lines[k].empty()) {
        EXPECT_EQ(part.tags[k].role, r.role) << k;
      }
    }
  }
}

// The week beside a Montag's line: on the first of its printed lines only,
// also when a note a user added makes it wrap; with --kw alone, and only
// where the title names the month and year the dates belong to. 2001 is
// such a year too: its Mondays fall on the days of year 1's.
TEST(PdfLineRoles, TheWeekStandsOnceBesideTheFirstPrintedLineOfAMontag) {
  const std::string note = " Notiz" + std::string(40, ' ') + std::string(60, 'x') + " " +
                           std::string(60, 'y') + " " + std::string(60, 'z');
  struct row {
    const char* what;
    std::string title;
    std::string monday;  // the Montag's line
    bool week_numbers;
    const char* label;  // beside its first printed line
  } rows[] = {
      {"a wrapped Montag", january_2024, "01.01.24    Montag" + note, true, "KW 1"},
      {"a plain Montag", january_2024, "08.01.24    Montag", true, "KW 2"},
      {"without --kw", january_2024, "01.01.24    Montag" + note, false, ""},
      {"2001 without --kw", "KALENDER FUER DAS JAHR 2001 UND DEN MONAT JANUAR",
       "01.01.01    Montag", false, ""},
      {"2002 without --kw", "KALENDER FUER DAS JAHR 2002 UND DEN MONAT APRIL", "01.04.02    Montag",
       false, ""},
      {"a title without a year", "MEINE TERMINE", "01.01.01    Montag", true, ""},
      {"2001 with --kw", "KALENDER FUER DAS JAHR 2001 UND DEN MONAT JANUAR", "01.01.01    Montag",
       true, "KW 1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<std::string> lines = {r.title, r.monday, "02.01.24    Dienstag"};
    const pdf_part part = month_part(lines, a4(false), r.week_numbers);
    ASSERT_EQ(part.tags.size(), part.lines.size());
    std::vector<std::string> margins;
    for (const line_tag& tag : part.tags) margins.push_back(tag.margin);
    // The title's line, the Montag's printed lines, the Dienstag's.
    const std::size_t monday_lines = part.lines.size() - 2;
    if (r.monday.size() > 100)
      EXPECT_GT(monday_lines, 1u);
    else
      EXPECT_EQ(monday_lines, 1u);
    std::vector<std::string> expected(part.lines.size());
    expected[1] = r.label;
    EXPECT_EQ(margins, expected);
  }
}

}  // namespace
