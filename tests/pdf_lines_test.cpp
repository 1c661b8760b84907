// tepa-pdf's lines at their edges: the bytes that are and are not UTF-8,
// the tab stops and the right margin measured from the page in centimetres
// and the font's widths, lines of one length that wrap differently, and the
// text operators of a page's content stream, and a short last page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "pdf/embedded_font.h"
#include "pdf/layout.h"
#include "pdf/page_content.h"
#include "pdf/pdf_writer.h"
#include "pdf/winansi.h"

namespace {

// A length in centimetres in thousandths of a point (72 points an inch),
// rounded: the unit the layout measures in.
int thousandths_of(double cm) { return static_cast<int>(std::lround(cm / 2.54 * 72000)); }

// The width of `s` in Times-Roman at 14 pt, in thousandths of a point.
int width_at_14(const std::string& s) {
  int w = 0;
  for (const char c : s) w += font_width(static_cast<unsigned char>(c)) * 14;
  return w;
}

struct decode_case {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
};

// Only the shortest form of a character below U+10FFFF is UTF-8; every
// other sequence is read byte by byte as Windows-1252 (where 0x8F and 0x90
// are empty and become blanks). DEL is a control character like the others,
// and a tab stays a tab however the line around it was decoded.
TEST(PdfLines, OnlyValidUtf8IsDecodedAndEveryOtherByteStaysItself) {
  const std::vector<decode_case> cases = {
      {"overlong_three_bytes", "\xE0\x9F\xBF", {"\xE0\x9F\xBF"}},
      {"shortest_three_bytes", "\xE0\xA0\x80", {"?"}},
      {"overlong_four_bytes", "\xF0\x8F\xBF\xBF", {"\xF0 \xBF\xBF"}},
      {"shortest_four_bytes", "\xF0\x90\x80\x80", {"?"}},
      {"the_last_character_u10ffff", "\xF4\x8F\xBF\xBF", {"?"}},
      {"beyond_u10ffff_after_f4", "\xF4\x90\x80\x80", {"\xF4 \x80\x80"}},
      {"beyond_u10ffff_from_f5", "\xF5\x80\x80\x80", {"\xF5\x80\x80\x80"}},
      {"beyond_u10ffff_from_f7", "\xF7\xBF\xBF\xBF", {"\xF7\xBF\xBF\xBF"}},
      {"overlong_two_bytes_c1", "\xC1\xBF", {"\xC1\xBF"}},
      {"shortest_two_bytes", "\xC2\xA9", {"\xA9"}},
      {"del_alone", "\x7F", {" "}},
      {"del_among_plain_text",
       "a\x7F"
       "b",
       {"a b"}},
      {"del_after_an_umlaut", "\xC3\xA4\x7F", {"\xE4 "}},
      {"tab_after_a_utf8_umlaut", "\xC3\xA4\tb", {"\xE4\tb"}},
      {"tab_after_a_windows1252_byte", "M\xFC\tx", {"M\xFC\tx"}},
      {"tab_after_a_character_the_font_lacks", "\xE2\x86\x92\t\xE2\x82\xAC\tx", {"?\t\x80\tx"}},
      {"tabs_in_a_line_after_one_with_an_umlaut", "\xC3\xA4\r\n\ta\tb", {"\xE4", "\ta\tb"}},
  };
  for (const auto& c : cases) EXPECT_EQ(winansi_lines(c.file), c.lines) << c.name;
  EXPECT_EQ(winansi_unicode(0x7F), U'\uFFFD');
  EXPECT_EQ(font_width(0x7F), 0);
}

// The runs of the only printed line `line` gives: where each starts and
// what it shows.
std::vector<std::pair<int, std::string>> runs_of(const std::string& line, const page_geometry& m) {
  const std::vector<std::string> lines = {line};
  const std::vector<printed_line> printed = set_lines(lines, m);
  EXPECT_EQ(printed.size(), 1u) << line;
  std::vector<std::pair<int, std::string>> runs;
  if (printed.empty()) return runs;
  for (const text_run& run : printed[0]) runs.emplace_back(run.x, std::string(run.text));
  return runs;
}

// A tab goes to the next stop of a 1.25 cm grid from the left margin at
// 2.5 cm, on an A4 page upright and on its side, after text of whatever
// encoding: the places are reckoned from the centimetres and the glyph
// widths here, not taken from the layout's own numbers.
TEST(PdfLines, TabStopsLieEvery125CentimetresFromTheMargin) {
  const int margin = thousandths_of(2.5), stop = thousandths_of(1.25);
  ASSERT_EQ(stop, 35433);  // 1.25 cm = 35.433 pt
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "quer" : "hoch");
    const page_geometry m = a4(landscape);
    using runs = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(runs_of("a\tb", m), (runs{{margin, "a"}, {margin + stop, "b"}}));
    EXPECT_EQ(runs_of("\t\t\tx", m), (runs{{margin + 3 * stop, "x"}}));
    EXPECT_EQ(runs_of("\xE4\tx", m), (runs{{margin, "\xE4"}, {margin + stop, "x"}}));
    // Text that reaches past one or more stops: the tab goes to the stop
    // after its end, one that ends exactly on a stop to the next one.
    for (const std::string& word : {std::string("Donnerstag"), std::string("Mittwoch, 01.01.")}) {
      const int after = (width_at_14(word) / stop + 1) * stop;
      EXPECT_EQ(runs_of(word + "\tx", m), (runs{{margin, word}, {margin + after, "x"}})) << word;
    }
    // One more blank than a stop holds, before the tab: the next stop.
    const std::string blanks(static_cast<std::size_t>(stop / width_at_14(" ") + 1), ' ');
    EXPECT_EQ(runs_of(blanks + "\tx", m), (runs{{margin + 2 * stop, "x"}}));
  }
}

// Ten tabs and a word whose glyphs end exactly on the right margin of the
// upright page (the page 595.28 pt wide, 2.5 cm off each side): the line
// fits, and one more character is the first that does not.
TEST(PdfLines, ALineEndingExactlyAtTheMarginStaysWhole) {
  const page_geometry m = a4(false);
  const int margin = thousandths_of(2.5), stop = thousandths_of(1.25);
  const int room = 595280 - 2 * margin;
  const std::string word = "@AW000000000";
  ASSERT_EQ(10 * stop + width_at_14(word), room);  // the fixture shows the case
  const std::string line = std::string(10, '\t') + word;
  const std::vector<std::string> exact = {line}, over = {line + "0"};
  const std::vector<printed_line> fits = set_lines(exact, m);
  ASSERT_EQ(fits.size(), 1u);
  ASSERT_EQ(fits[0].size(), 1u);
  EXPECT_EQ(fits[0][0].x, margin + 10 * stop);
  EXPECT_EQ(fits[0][0].text, word);
  const std::vector<printed_line> wraps = set_lines(over, m);
  ASSERT_EQ(wraps.size(), 2u);
  ASSERT_EQ(wraps[1].size(), 1u);
  EXPECT_EQ(wraps[0][0].text, word);
  EXPECT_EQ(wraps[1][0].x, margin);
  EXPECT_EQ(wraps[1][0].text, "0");
}

// Lines of one length that wrap at different places are each set by their
// own words: side by side in one file they are set as each is alone.
TEST(PdfLines, LongLinesOfOneLengthWrapEachByItsOwnWords) {
  const page_geometry m = a4(false);
  constexpr std::size_t length = 150;
  const auto repeat = [](const std::string& piece) {
    std::string s;
    while (s.size() < length) s += piece;
    return s.substr(0, length);
  };
  const std::vector<std::string> lines = {repeat("Worte "), repeat("Kalenderblatt "),
                                          std::string(length, '-'), repeat("a bc def ghij ")};
  // Each printed line as its runs' places on the page and in their line.
  using run_place = std::vector<std::pair<int, std::ptrdiff_t>>;
  const auto places = [](const std::vector<printed_line>& printed, const std::string& line) {
    std::vector<run_place> p;
    for (const printed_line& runs : printed) {
      run_place r;
      for (const text_run& run : runs) r.emplace_back(run.x, run.text.data() - line.data());
      p.push_back(r);
    }
    return p;
  };
  std::vector<std::vector<run_place>> alone;
  for (const std::string& line : lines) {
    const std::vector<std::string> one = {line};
    alone.push_back(places(set_lines(one, m), one[0]));
  }
  // Each wraps, and no two at the same places.
  for (std::size_t a = 0; a < lines.size(); a++) {
    EXPECT_GT(alone[a].size(), 1u) << a;
    for (std::size_t b = a + 1; b < lines.size(); b++) EXPECT_NE(alone[a], alone[b]) << a << b;
  }
  const std::vector<printed_line> together = set_lines(lines, m);
  std::size_t next = 0;
  for (std::size_t k = 0; k < lines.size(); k++) {
    SCOPED_TRACE(lines[k]);
    ASSERT_LE(next + alone[k].size(), together.size());
    const std::vector<printed_line> own(
        together.begin() + static_cast<std::ptrdiff_t>(next),
        together.begin() + static_cast<std::ptrdiff_t>(next + alone[k].size()));
    EXPECT_EQ(places(own, lines[k]), alone[k]);
    for (const printed_line& runs : own)
      for (const text_run& run : runs)
        EXPECT_TRUE(run.text.data() >= lines[k].data() &&
                    run.text.data() + run.text.size() <= lines[k].data() + lines[k].size());
    next += alone[k].size();
  }
  EXPECT_EQ(next, together.size());
}

// The operators of `content` that stand alone on a line ("BT", "ET").
int count_lines(const std::string& content, const std::string& line) {
  int n = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1)
    n += content.compare(start, end - start, line) == 0;
  return n;
}

// A page's text object begins with BT and ends with ET, once each, around
// every run; a page without a run has no text object at all.
TEST(PdfLines, EveryPageStreamClosesItsTextObject) {
  const page_geometry m = a4(false);
  const std::vector<std::string> lines = {"  01.01.24    Montag\tx", "", std::string(200, '-'),
                                          "Notiz"};
  const std::vector<printed_line> printed = set_lines(lines, m);
  for (std::size_t to = 1; to <= printed.size(); to++) {
    SCOPED_TRACE(to);
    const std::string content =
        page_content(printed, std::vector<line_tag>(printed.size()), 0, to, m);
    EXPECT_EQ(content.substr(0, 3), "BT\n");
    EXPECT_EQ(content.substr(content.size() - 3), "ET\n");
    EXPECT_EQ(count_lines(content, "BT"), 1);
    EXPECT_EQ(count_lines(content, "ET"), 1);
  }
  EXPECT_EQ(page_content(printed, std::vector<line_tag>(printed.size()), 1, 2, m),
            "");  // the empty line alone
}

// Pages with the same words at another indentation show them where each
// page has them: their streams differ, so no page takes another's.
TEST(PdfLines, TheSameWordsAtAnotherIndentationGetAStreamOfTheirOwn) {
  const page_geometry m = a4(false);
  const std::vector<std::string> flush(3, "Zeile"), indented(3, "   Zeile"), tabbed(3, "\tZeile");
  const std::string a = page_content(set_lines(flush, m), std::vector<line_tag>(3), 0, 3, m);
  const std::string b = page_content(set_lines(indented, m), std::vector<line_tag>(3), 0, 3, m);
  const std::string c = page_content(set_lines(tabbed, m), std::vector<line_tag>(3), 0, 3, m);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
  // The first run's move from the origin names its indentation: the margin,
  // three blanks of 3.5 pt more, or one tab stop more.
  EXPECT_NE(a.find("70.866 "), std::string::npos) << a;
  EXPECT_NE(b.find("81.366 "), std::string::npos) << b;
  EXPECT_NE(c.find("106.299 "), std::string::npos) << c;
}

// A last page of one line shows that line alone. The lines are set for 90
// lines first and cut to 46, so that the places behind the last line still
// hold lines of their own (freed, as a vector leaves them): a page read past
// its end shows them, or fails on them. The PDF is that of the same 46
// lines set alone, byte for byte.
TEST(PdfLines, AShortLastPageShowsOnlyItsOwnLines) {
  const page_geometry m = a4(false);
  std::vector<std::string> text;
  for (int k = 1; k <= 90; k++) text.push_back("Zeile " + std::to_string(k));
  const std::vector<std::string> kept(text.begin(), text.begin() + 46);
  std::vector<pdf_part> cut(1);
  cut[0].lines = set_lines(text, m);
  ASSERT_EQ(cut[0].lines.size(), 90u);
  cut[0].lines.resize(46);
  std::vector<pdf_part> alone(1);
  alone[0].lines = set_lines(kept, m);
  std::string from_cut, from_alone;
  EXPECT_EQ(write_pdf(cut, m, "T", false, from_cut), 2);
  EXPECT_EQ(write_pdf(alone, m, "T", false, from_alone), 2);
  EXPECT_EQ(from_cut, from_alone);
}

}  // namespace
