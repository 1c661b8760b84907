// UTF-16 text (as Notepad saves "Unicode") at the bounds of its ranges:
// the first and last character of each length of UTF-8, the first and last
// surrogate, each read back as the line the page prints, where a
// character the font lacks is one '?'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/unicode_text.h"
#include "pdf/winansi.h"

namespace {

using namespace std::string_literals;

TEST(PdfUtf16Bounds, EachCharacterAtTheBoundsIsOneCharacterOfTheLine) {
  struct row {
    const char* what;
    std::string units;  // UTF-16 little-endian, after the mark
    std::string utf8;
    std::string line;  // as printed, WinAnsiEncoding
  };
  const std::vector<row> rows = {
      {"U+007F, the last of one byte", "\x7F\0"s, "\x7F", " "},
      {"U+0080, the first of two", "\x80\0"s, "\xC2\x80", " "},
      {"U+00FF", "\xFF\0"s, "\xC3\xBF", "\xFF"},
      {"U+07FF, the last of two", "\xFF\x07"s, "\xDF\xBF", "?"},
      {"U+0800, the first of three", "\x00\x08"s, "\xE0\xA0\x80", "?"},
      {"U+20AC, the euro sign", "\xAC\x20"s, "\xE2\x82\xAC", "\x80"},
      {"U+FFFF, the last of three", "\xFF\xFF"s, "\xEF\xBF\xBF", "?"},
      {"U+10000, the first of four", "\x00\xD8\x00\xDC"s, "\xF0\x90\x80\x80", "?"},
      {"U+10FFFF, the last of four", "\xFF\xDB\xFF\xDF"s, "\xF4\x8F\xBF\xBF", "?"},
      {"a lone first surrogate", "\x00\xD8K\0"s, "\xEF\xBF\xBDK", "?K"},
      {"a lone last surrogate", "\xFF\xDFK\0"s, "\xEF\xBF\xBDK", "?K"},
      {"a pair at the start", "\x3D\xD8\x00\xDEK\0"s, "\xF0\x9F\x98\x80K", "?K"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string text = "\xFF\xFE"s + r.units;
    ASSERT_TRUE(from_marked_unicode(text));
    EXPECT_EQ(text, r.utf8);
    EXPECT_EQ(winansi_lines(text), std::vector<std::string>{r.line});
    // The same in big-endian order.
    std::string big = "\xFE\xFF"s;
    for (std::size_t k = 0; k + 1 < r.units.size(); k += 2) big += {r.units[k + 1], r.units[k]};
    ASSERT_TRUE(from_marked_unicode(big));
    EXPECT_EQ(big, r.utf8);
  }
}

}  // namespace
