// tepa-pdf at its edges: where the cut marks stand across the sheet, a long
// word right after a tab, an unknown short option, a file that is no month
// file among a year's, and a run over more files than the process may have
// open at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/options.h"
#include "pdf/page_marks.h"
#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

constexpr double points_per_mm = 72 / 25.4;

// The strokes of a content stream: "x0 y m x1 y l S" lines, in points.
struct stroke {
  double x0, x1;
};
std::vector<stroke> strokes(const std::string& stream) {
  std::vector<stroke> found;
  std::istringstream in(stream);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string m, l, s;
    if (words >> x0 >> y0 >> m >> x1 >> y1 >> l >> s && m == "m" && l == "l" && s == "S")
      found.push_back({x0, x1});
  }
  return found;
}

// Each mark is 8 mm long and ends 7 mm before the text, in the left margin
// and mirrored in the right, upright and in landscape: a user cuts the
// sheet at them, and the text keeps its margin.
TEST(PdfCutMarks, EachMarkIsEightMillimetresLongAndSevenAwayFromTheText) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const page_geometry m = a4(landscape);
    const double text_left = m.side_margin / 1000.0;
    const double text_right = (m.width - m.side_margin) / 1000.0;
    const std::vector<stroke> found = strokes(cut_marks(m, true, true));
    ASSERT_EQ(found.size(), 4u);
    int left = 0, right = 0;
    for (const stroke& s : found) {
      const double a = std::min(s.x0, s.x1), b = std::max(s.x0, s.x1);
      EXPECT_NEAR(b - a, 8 * points_per_mm, 0.002);
      if (b < text_left) {
        left++;
        EXPECT_NEAR(text_left - b, 7 * points_per_mm, 0.002);
      } else {
        right++;
        EXPECT_NEAR(a - text_right, 7 * points_per_mm, 0.002);
      }
    }
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);
  }
}

// A word wider than the room after a tab: the text before the tab stays on
// its line, the word goes on from the next line broken at the margin, and
// every character is printed once, within the margins.
TEST(PdfLongWord, AWordTooLongAfterATabIsPrintedOnceWithinTheMargins) {
  const page_geometry m = a4(false);
  const std::string word(150, 'm');
  struct row {
    const char* what;
    std::string line;
    std::string first;  // the first printed line's text
  };
  const std::vector<row> rows = {
      {"after a short word and a tab", "ab\t" + word, "ab"},
      {"after a tab alone", "\t" + word, ""},
      {"after two words and two tabs", "ab cd\t\t" + word, "ab cd"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<std::string> lines = {r.line};  // the runs view it
    const std::vector<printed_line> printed = set_lines(lines, m);
    ASSERT_GE(printed.size(), 2u);
    std::string all, first;
    for (std::size_t k = 0; k < printed.size(); k++) {
      for (const text_run& run : printed[k]) {
        EXPECT_GE(run.x, m.side_margin);
        EXPECT_LE(run.x, m.width - m.side_margin);
        EXPECT_LE(run.text.size(), 100u) << "a run off the line";
        if (k == 0) first += (first.empty() ? "" : " ") + std::string(run.text);
        for (const char c : run.text)
          if (c != ' ') all += c;
      }
    }
    if (r.first.empty()) {
      EXPECT_TRUE(printed[0].empty() || printed[0].front().text.front() == 'm');
    } else {
      EXPECT_EQ(first, r.first);
    }
    std::string expected;
    for (const char c : r.line)
      if (c != ' ' && c != '\t') expected += c;
    EXPECT_EQ(all, expected);
  }
}

// An option tepa-pdf does not know, short or long, is refused by its name
// and never taken for a file; a lone "-", and anything after "--", is a
// file.
TEST(PdfUnknownOption, AnUnknownOptionIsRefusedAndNoFile) {
  struct row {
    std::vector<std::string> args;
    options_answer answer;
    std::string unknown;
    std::vector<std::string> files;
  };
  const std::vector<row> rows = {
      {{"-q", "01_24.txt"}, options_answer::unknown, "-q", {}},
      {{"01_24.txt", "-x"}, options_answer::unknown, "-x", {}},
      {{"--leise"}, options_answer::unknown, "--leise", {}},
      {{"-"}, options_answer::run, "", {"-"}},
      {{"--", "-q"}, options_answer::run, "", {"-q"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.front());
    pdf_options options;
    std::string unknown;
    EXPECT_EQ(read_options(r.args, 0, options, unknown), r.answer);
    EXPECT_EQ(unknown, r.unknown);
    if (r.answer == options_answer::run) {
      EXPECT_EQ(options.files, r.files);
    }
  }

  temp_dir tmp;
  std::ofstream(tmp.path / "-q", std::ios::binary) << "Notiz\r\n";
  const command_result r = pdf_run(tmp.path, {"-q"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("-q"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(tmp.path / "-q.pdf"));
}

// Under --jahr, a file among the month files that names no month is
// refused, and the run's status says so even though the year is written.
TEST(PdfYearRefusal, AFileThatIsNoMonthFileMakesTheStatusOne) {
  temp_dir tmp;
  for (int m = 1; m <= 12; m++) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d_24.txt", m);
    std::ofstream(tmp.path / name, std::ios::binary) << "KALENDER " << m << "\r\nZeile 2\r\n";
  }
  std::ofstream(tmp.path / "notiz.txt", std::ios::binary) << "kein Monat\r\n";
  const command_result r = pdf_run(tmp.path, {"--jahr", "01_24.txt", "notiz.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Kalender_24.pdf: 12 Seiten\n");
  EXPECT_EQ(r.err, "notiz.txt: ist keine Monatsdatei (MM_JJ.txt) und gehört zu keinem Jahr\n");
  EXPECT_EQ(pdf_info(tmp.path / "Kalender_24.pdf", "Pages"), "12");
}

// Forty files under a limit of 30 open files (ulimit -n 30): each file is
// closed once read, so every PDF is written, one after the other.
TEST(PdfOpenFiles, FortyFilesUnderALimitOfThirtyOpenFiles) {
  temp_dir tmp;
  std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -n 30 && exec \"$0\" \"$@\"",
                                   OHNE_PDF_PROGRAM};
  for (int k = 1; k <= 40; k++) {
    const std::string name = "notiz" + std::to_string(k) + ".txt";
    std::ofstream(tmp.path / name, std::ios::binary) << "Notiz " << k << "\r\n";
    argv.push_back(name);
  }
  command_options options;
  options.cwd = tmp.path;
  const command_result r = run_command(argv, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (int k = 1; k <= 40; k++)
    EXPECT_TRUE(fs::exists(tmp.path / ("notiz" + std::to_string(k) + ".pdf"))) << k;
}

}  // namespace
