// tepa-pdf's pure parts: the text as the font's encoding, the lines on the
// page, the PDF syntax, the page count of the file, and the file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/embedded_font.h"
#include "pdf/layout.h"
#include "pdf/month_names.h"
#include "pdf/pdf_syntax.h"
#include "pdf/pdf_writer.h"
#include "pdf/winansi.h"

namespace {

struct decode_case {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
};

TEST(PdfText, BytesBecomeLinesOfTheFontsEncoding) {
  const std::vector<decode_case> cases = {
      {"crlf_lf_and_lone_cr_end_lines", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a_last_line_end_adds_no_line", "a\r\n\r\n", {"a", ""}},
      {"cr_cr_lf_is_two_line_ends", "a\r\r\nb", {"a", "", "b"}},
      {"empty_file_no_line", "", {}},
      {"blanks_kept", "  x  ", {"  x  "}},
      {"utf8_umlauts_and_euro",
       "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC",
       {"\xE4\xF6\xFC\xDF \x80"}},
      {"utf8_typographic_quotes_and_dash",
       "\xE2\x80\x9E\x61\xE2\x80\x9C \xE2\x80\x93",
       {"\x84\x61\x93 \x96"}},
      {"utf8_the_encoding_lacks", "\xE2\x86\x92 \xF0\x9F\x98\x80 \xD0\x96", {"? ? ?"}},
      {"windows1252_bytes", "M\xFCller \x80 \x84", {"M\xFCller \x80 \x84"}},
      {"a_broken_sequence_is_read_byte_by_byte", "\xC3\x28 \xE2\x82", {"\xC3( \xE2\x82"}},
      {"overlong_and_surrogate_are_no_utf8", "\xC0\xAF \xED\xA0\x80", {"\xC0\xAF \xED\xA0\x80"}},
      {"controls_and_empty_codes_are_blanks",
       "a\x01\x1B\x7F\x81\x9D"
       "b",
       {"a     b"}},
      {"utf8_c1_control_is_a_blank", "a\xC2\x85z", {"a z"}},
      {"tab_stays", "a\tb", {"a\tb"}},
      {"byte_order_mark_dropped", "\xEF\xBB\xBFx", {"x"}},
      {"nbsp_and_latin1", "\xC2\xA0\xC3\xA9", {"\xA0\xE9"}},
      {"plain_and_converted_lines_mixed",
       "a\r\n\xC3\xA4x\r\nb\tc\r\n\r\nM\xFC\x01\n-\xE2\x82\xAC-\r\nz",
       {"a", "\xE4x", "b\tc", "", "M\xFC ", "-\x80-", "z"}},
      {"a_lone_cr_at_the_end_adds_no_line", "x\ry\r", {"x", "y"}},
      {"a_sequence_cut_off_by_the_line_end", "\xE2\x82\r\n\xC3", {"\xE2\x82", "\xC3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(winansi_lines(c.file), c.lines) << c.name;
}

TEST(PdfText, EveryEncodedCharacterHasAWidthAndBackAgain) {
  // What the decoding can give: each printable code has a glyph width, and
  // maps to one Unicode character that decodes to it again.
  for (int c = 0x20; c < 0x100; c++) {
    const char32_t u = winansi_unicode(static_cast<unsigned char>(c));
    if (u == 0xFFFD) continue;
    EXPECT_GT(font_width(static_cast<unsigned char>(c)), 0) << c;
    std::string utf8;
    if (u < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
              static_cast<char>(0x80 | (u & 0x3F))};
    }
    if (u < 0x80) utf8 = std::string(1, static_cast<char>(u));
    EXPECT_EQ(winansi_lines(utf8), std::vector<std::string>{std::string(1, static_cast<char>(c))})
        << c;
  }
}

// The page in points, as the printing advice has it.
TEST(PdfLayout, A4WithItsMarginsHolds45LinesUprightAnd29OnItsSide) {
  const page_geometry upright = a4(false), landscape = a4(true);
  EXPECT_EQ(upright.width, 595280);
  EXPECT_EQ(upright.height, 841890);
  EXPECT_EQ(landscape.width, 841890);
  EXPECT_EQ(upright.side_margin, 70866);  // 2.5 cm
  EXPECT_EQ(upright.top_margin, 56693);   // 2 cm
  EXPECT_EQ(lines_per_page(upright), 45);
  EXPECT_EQ(lines_per_page(landscape), 29);
  for (const page_geometry& m : {upright, landscape}) {
    const int last = lines_per_page(m) - 1;
    // The first line's top at the top margin, the last line's bottom (its
    // descent, a quarter of the size) above the bottom margin.
    EXPECT_EQ(baseline(m, 0) + m.ascent, m.height - m.top_margin);
    EXPECT_GE(baseline(m, last) - m.font_size * 250, m.top_margin);
    EXPECT_LT(baseline(m, last + 1) - m.font_size * 250, m.top_margin);
  }
}

// How many characters each printed line shows.
std::vector<std::size_t> lengths(const std::vector<printed_line>& printed) {
  std::vector<std::size_t> l;
  for (const printed_line& line : printed) {
    std::size_t n = 0;
    for (const text_run& run : line) n += run.text.size();
    l.push_back(n);
  }
  return l;
}

TEST(PdfLayout, SeparatorLinesWrapAtTheRightMargin) {
  struct wrap_case {
    std::size_t dashes;
    bool landscape;
    std::vector<std::size_t> lines;
  };
  const std::vector<wrap_case> cases = {
      {0, false, {0}},
      {90, false, {90}},
      {97, false, {97}},
      {98, false, {97, 1}},
      {300, false, {97, 97, 97, 9}},
      {150, true, {150}},
      {151, true, {150, 1}},
      {300, true, {150, 150}},
  };
  for (const auto& c : cases) {
    const page_geometry m = a4(c.landscape);
    const std::vector<std::string> lines = {std::string(c.dashes, '-')};
    const auto printed = set_lines(lines, m);
    EXPECT_EQ(lengths(printed), c.lines) << c.dashes << (c.landscape ? " quer" : "");
    for (const printed_line& line : printed)
      for (const text_run& run : line) EXPECT_EQ(run.x, m.side_margin);
  }
}

TEST(PdfLayout, EqualLinesAreSetAlikeEachInItsOwnText) {
  const page_geometry m = a4(false);
  const std::string dashes(300, '-'), day = "  01.01.24    Montag\tx";
  const std::vector<std::string> lines = {dashes, "x", dashes, dashes, day, "", day, ""};
  const std::vector<printed_line> printed = set_lines(lines, m);
  // 300 dashes wrap into 97, 97, 97 and 9; the day line has the runs
  // "01.01.24    Montag" and "x".
  const std::vector<std::size_t> expected = {97, 97, 97, 9, 1,  97, 97, 97, 9,
                                             97, 97, 97, 9, 19, 0,  19, 0};
  EXPECT_EQ(lengths(printed), expected);
  // Which line each printed line was set from: four for the dashes, one
  // for every other line.
  std::size_t line = 0, printed_of_line = 0;
  for (std::size_t k = 0; k < printed.size(); k++) {
    for (const text_run& run : printed[k]) {
      const std::string& source = lines[line];
      EXPECT_TRUE(run.text.data() >= source.data() &&
                  run.text.data() + run.text.size() <= source.data() + source.size())
          << k;
    }
    const std::size_t of_this_line = lines[line] == dashes ? 4 : 1;
    if (++printed_of_line == of_this_line) {
      line++;
      printed_of_line = 0;
    }
  }
  // The day line after the empty one as the first: the same places.
  ASSERT_EQ(printed[13].size(), 2u);
  ASSERT_EQ(printed[15].size(), 2u);
  for (std::size_t r = 0; r < 2; r++) {
    EXPECT_EQ(printed[15][r].x, printed[13][r].x);
    EXPECT_EQ(printed[15][r].text, printed[13][r].text);
  }
}

// The width of `s` at 14 pt.
int width_at_14(const std::string& s) {
  int w = 0;
  for (const char c : s) w += font_width(static_cast<unsigned char>(c)) * 14;
  return w;
}

TEST(PdfLayout, ProseWrapsAfterTheLastBlankThatFits) {
  const page_geometry m = a4(false);
  std::string text;
  std::vector<std::string> words, gaps;
  for (int k = 0; k < 60; k++) {
    words.push_back(std::string(static_cast<std::size_t>(1 + k % 9), "Wamiz"[k % 5]));
    gaps.push_back(k % 7 == 3 ? "   " : " ");
    text += words.back() + gaps.back();
  }
  const std::vector<std::string> lines = {text};
  const auto printed = set_lines(lines, m);
  ASSERT_GT(printed.size(), 2u);
  std::size_t word = 0;
  for (std::size_t z = 0; z < printed.size(); z++) {
    ASSERT_EQ(printed[z].size(), 1u);
    const std::string shown(printed[z][0].text);
    EXPECT_EQ(printed[z][0].x, m.side_margin);
    EXPECT_LE(width_at_14(shown), text_width(m)) << z;
    // The words in order, whole, with the blanks between them as they were.
    std::size_t pos = 0;
    while (pos < shown.size()) {
      ASSERT_EQ(shown.compare(pos, words[word].size(), words[word]), 0) << z;
      pos += words[word].size();
      word++;
      while (pos < shown.size() && shown[pos] == ' ') pos++;
    }
    // The next word would not have fit behind a blank.
    if (z + 1 < printed.size()) {
      EXPECT_GT(width_at_14(shown + gaps[word - 1] + words[word]), text_width(m)) << z;
    }
  }
  EXPECT_EQ(word, words.size());
}

TEST(PdfLayout, AWordLongerThanTheLineStartsOnANewLineAndBreaksAtTheMargin) {
  const page_geometry m = a4(false);
  EXPECT_EQ(lengths(set_lines({"Notiz " + std::string(200, '-')}, m)),
            (std::vector<std::size_t>{5, 97, 97, 6}));
  // Blanks in front of it are no place to break: the line stays filled.
  EXPECT_EQ(lengths(set_lines({"   " + std::string(100, '-')}, m)),
            (std::vector<std::size_t>{95, 5}));
  // Blanks at the margin hang beyond it and start no line.
  EXPECT_EQ(lengths(set_lines({std::string(97, '-') + std::string(40, ' ')}, m)),
            (std::vector<std::size_t>{97}));
}

// Blanks and tabs past the margin hang there however many there are: the
// text after them starts the next line at the margin (tens of thousands of
// tabs once carried the place beyond the range of an int, and the "x" to the
// left of the page).
TEST(PdfLayout, BlanksAndTabsPastTheMarginHangHoweverMany) {
  const page_geometry m = a4(false);
  struct hang_case {
    const char* name;
    std::string line;
    std::vector<std::size_t> lines;
  };
  const std::vector<hang_case> cases = {
      {"tabs_then_x", std::string(70000, '\t') + "x", {0, 1}},
      {"blanks_then_x", std::string(700000, ' ') + "x", {0, 1}},
      {"word_tabs_x", "Notiz" + std::string(70000, '\t') + "x", {5, 1}},
      {"word_blanks_tabs_x",
       "Notiz" + std::string(400000, ' ') + std::string(40000, '\t') + "x",
       {5, 1}},
      {"word_then_tabs", "Notiz" + std::string(70000, '\t'), {5}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = {c.line};
    const auto printed = set_lines(lines, m);
    EXPECT_EQ(lengths(printed), c.lines) << c.name;
    for (const printed_line& line : printed)
      for (const text_run& run : line) EXPECT_EQ(run.x, m.side_margin) << c.name;
  }
}

// A word carried over from the last blank may still not fit once the next
// character joins it: a short first word ("- ", narrower than an "æ") and a
// word that nearly filled the rest of the line. It then stands on a line of
// its own, broken at the margin, and nothing passes the right margin.
TEST(PdfLayout, ACarriedWordThatStillDoesNotFitBreaksAtTheMargin) {
  const page_geometry m = a4(false);
  // Words of zeros and narrow letters, so that some come within an "æ" of
  // the text width.
  for (int zeros = 55; zeros <= 65; zeros++) {
    for (int narrow = 0; narrow <= 4; narrow++) {
      SCOPED_TRACE(std::to_string(zeros) + " zeros, " + std::to_string(narrow) + " i");
      const std::string line = "- " + std::string(static_cast<std::size_t>(zeros), '0') +
                               std::string(static_cast<std::size_t>(narrow), 'i') + "\xE6\xE6";
      const std::vector<std::string> lines = {line};  // the runs view it
      std::string shown;
      for (const printed_line& printed : set_lines(lines, m)) {
        for (const text_run& run : printed) {
          EXPECT_LE(run.x + width_at_14(std::string(run.text)), m.side_margin + text_width(m))
              << run.text;
          for (const char c : run.text)
            if (c != ' ') shown += c;
        }
      }
      EXPECT_EQ(shown, "-" + line.substr(2));  // every character but the blank, in order
    }
  }
}

TEST(PdfLayout, TabsGoToTheNextStopAndBlanksInFrontMoveTheText) {
  const page_geometry m = a4(false);
  const int l = m.side_margin, t = m.tab_stop;  // 1.25 cm
  struct tab_case {
    std::string line;
    std::vector<int> x;
    std::vector<std::string> text;
  };
  const std::vector<tab_case> cases = {
      {"a\tb", {l, l + t}, {"a", "b"}},
      {"\tx", {l + t}, {"x"}},
      {"\t\tx", {l + 2 * t}, {"x"}},
      // Text wider than a stop: the tab goes to the stop after it.
      {"Donnerstag\tx", {l, l + 2 * t}, {"Donnerstag", "x"}},
      {"   x y", {l + 3 * 250 * 14}, {"x y"}},
      {"01.01.24    Montag      ", {l}, {"01.01.24    Montag"}},
      {" \t ", {}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = {c.line};
    const auto printed = set_lines(lines, m);
    ASSERT_EQ(printed.size(), 1u) << c.line;
    std::vector<int> x;
    std::vector<std::string> text;
    for (const text_run& run : printed[0]) {
      x.push_back(run.x);
      text.emplace_back(run.text);
    }
    EXPECT_EQ(x, c.x) << c.line;
    EXPECT_EQ(text, c.text) << c.line;
  }
  EXPECT_EQ(width_at_14("Donnerstag") / t, 1);  // the case above needs this
}

TEST(PdfSyntax, NumbersInPointsAndEscapedStrings) {
  const std::vector<std::pair<int, std::string>> points = {
      {70866, "70.866"}, {16100, "16.1"}, {842000, "842"}, {-500, "-0.5"},
      {-16100, "-16.1"}, {50, "0.05"},    {1005, "1.005"}, {0, "0"},
  };
  for (const auto& [thousandths, text] : points) {
    std::string out = "x";
    append_points(out, thousandths);
    EXPECT_EQ(out, "x" + text) << thousandths;
  }
  std::string out;
  append_string(out, ") a(\\b");
  EXPECT_EQ(out, "(\\) a\\(\\\\b)");
}

// The pages a file of `count` lines "x" has, counted in the PDF too.
int pages_of(std::size_t count, bool landscape) {
  std::string pdf;
  const std::vector<std::string> lines(count, "x");
  const int pages =
      write_pdf({{set_lines(lines, a4(landscape)), "", {}}}, a4(landscape), "T", true, pdf);
  int counted = 0;
  for (std::size_t p = pdf.find("/Type /Page "); p != std::string::npos;
       p = pdf.find("/Type /Page ", p + 1))
    counted++;
  EXPECT_EQ(counted, pages);
  return pages;
}

TEST(PdfWriter, PagesBreakAfterTheirLastLine) {
  EXPECT_EQ(pages_of(0, false), 1);
  EXPECT_EQ(pages_of(45, false), 1);
  EXPECT_EQ(pages_of(46, false), 2);
  EXPECT_EQ(pages_of(90, false), 2);
  EXPECT_EQ(pages_of(91, false), 3);
  EXPECT_EQ(pages_of(86, true), 3);
  EXPECT_EQ(pages_of(88, true), 4);
}

TEST(PdfWriter, TitleIsPlainOrUtf16) {
  const auto pdf = [&](std::string_view title) {
    std::string out;
    EXPECT_EQ(write_pdf({pdf_part{}}, a4(false), title, true, out), 1);
    return out;
  };
  EXPECT_NE(pdf("KALENDER (2024)").find("/Title (KALENDER \\(2024\\))"), std::string::npos);
  EXPECT_NE(pdf("M\xFCll \x80").find("/Title <FEFF004D00FC006C006C002020AC>"), std::string::npos);
}

TEST(PdfNames, MonthFilesAndWhereTheirPdfGoes) {
  for (const char* n : {"01_24.txt", "12_50.TXT", "07_01.Txt", "10_99.txt"})
    EXPECT_TRUE(is_month_file(n)) << n;
  for (const char* n : {"00_24.txt", "13_24.txt", "1_24.txt", "01_2.txt", "01-24.txt",
                        "01_24.txt.bak", "01_24.pdf", "0a_24.txt", "01_24txt"})
    EXPECT_FALSE(is_month_file(n)) << n;
  EXPECT_EQ(month_files({"note.txt", "02_24.TXT", "13_24.txt", "01_24.txt", ".", ".."}),
            (std::vector<std::string>{"01_24.txt", "02_24.TXT"}));

  struct path_case {
    const char* path;
    const char* separators;
    const char* pdf;
  };
  const std::vector<path_case> cases = {
      {"01_24.txt", "/", "01_24.pdf"},
      {"01_24.TXT", "/", "01_24.pdf"},
      {"a/b.c/note", "/", "a/b.c/note.pdf"},
      {"a/.profile", "/", "a/.profile.pdf"},
      {"x.tar.txt", "/", "x.tar.pdf"},
      {"a.b\\c", "/", "a.pdf"},
      {"a.b\\c", "\\/:", "a.b\\c.pdf"},
      {"C:note", "\\/:", "C:note.pdf"},
      {"calendar.PDF", "/", ""},
      {"calendar.pdf", "/", ""},
      {"calendar.Pdf", "/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_path(c.path, c.separators), c.pdf) << c.path;
}

}  // namespace
