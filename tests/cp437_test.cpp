#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The one code point of a UTF-8 string, or -1 when it is not exactly one
// well-formed character.
long single_code_point(std::string_view s) {
  if (s.empty()) return -1;
  auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : 0;
  if (len == 0 || s.size() != len) return -1;
  long u = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : (b0 & 0x0F);
  for (std::size_t k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xC0) != 0x80) return -1;
    u = (u << 6) | (b & 0x3F);
  }
  return u;
}

TEST(Cp437, GlyphsOfKnownBytes) {
  struct {
    unsigned char b;
    const char* utf8;
  } cases[] = {
      {0x00, " "},      {0x20, " "},      {'A', "A"},       {'~', "~"},       {0x01, "\u263A"},
      {0x03, "\u2665"}, {0x0D, "\u266A"}, {0x1F, "\u25BC"}, {0x7F, "\u2302"}, {0x81, "\u00FC"},
      {0x84, "\u00E4"}, {0x94, "\u00F6"}, {0xE1, "\u00DF"}, {0x8E, "\u00C4"}, {0x99, "\u00D6"},
      {0x9A, "\u00DC"}, {0xB3, "\u2502"}, {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
      {0xE6, "\u00B5"}, {0xFA, "\u00B7"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.b));
    EXPECT_EQ(cp437_glyph(c.b), c.utf8);
  }
}

// The first byte of each run of eight, so that every row of the code page's
// table is looked at once: a byte the screen holds shows as its own glyph.
TEST(Cp437, TheFirstGlyphOfEachRowOfEight) {
  const char16_t expected[32] = {
      0x0020, 0x25D8, 0x25BA, 0x2191, u' ',   u'(',   u'0',   u'8',    // 0x00-0x38
      u'@',   u'H',   u'P',   u'X',   u'`',   u'h',   u'p',   u'x',    // 0x40-0x78
      0x00C7, 0x00EA, 0x00C9, 0x00FF, 0x00E1, 0x00BF, 0x2591, 0x2555,  // 0x80-0xB8
      0x2514, 0x255A, 0x2568, 0x256A, 0x03B1, 0x03A6, 0x2261, 0x00B0,  // 0xC0-0xF8
  };
  for (int k = 0; k < 32; ++k) {
    const auto b = static_cast<unsigned char>(k * 8);
    SCOPED_TRACE(static_cast<int>(b));
    EXPECT_EQ(cp437_glyph_code(b), expected[k]);
    EXPECT_EQ(single_code_point(cp437_glyph(b)), static_cast<long>(expected[k]));
  }
}

// Every glyph is one printable character, the same in UTF-8 and UTF-16, so
// the drawing never sends a control byte; the upper half is 128 distinct
// characters, each mapped back to its byte by the keyboard's reverse table.
TEST(Cp437, GlyphsArePrintableAndTheUpperHalfRoundTrips) {
  std::set<long> upper;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    long u = single_code_point(cp437_glyph(static_cast<unsigned char>(b)));
    ASSERT_GE(u, 0x20);
    EXPECT_NE(u, 0x7F);
    EXPECT_FALSE(u >= 0x80 && u < 0xA0) << "C1 control";
    // The console's UTF-16 cell shows the same character.
    EXPECT_EQ(static_cast<long>(cp437_glyph_code(static_cast<unsigned char>(b))), u);
    if (b >= 0x80) {
      EXPECT_GE(u, 0x80);
      upper.insert(u);
      EXPECT_EQ(cp437_from_unicode(static_cast<char32_t>(u)), b);
    }
  }
  EXPECT_EQ(upper.size(), 128u);
}

TEST(Cp437, FromUnicode) {
  EXPECT_EQ(cp437_from_unicode(U'a'), 'a');
  EXPECT_EQ(cp437_from_unicode(U'\r'), '\r');
  EXPECT_EQ(cp437_from_unicode(0x7F), 0x7F);
  EXPECT_EQ(cp437_from_unicode(U'\u00DF'), 0xE1);
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(cp437_from_unicode(U'\u00C0'), -1);  // A grave: not in the code page
  EXPECT_EQ(cp437_from_unicode(0x1F600), -1);
}

TEST(Cp437, StreamText) {
  struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\r\nb\n", "a\r\nb\n"},  // line ends are left to the terminal session
      {"F\x81r", "F\u00FCr"},
      {"Gr\x94\xE1"
       "e",
       "Gr\u00F6\u00DF"
       "e"},
      {"\x01\t\a", "\x01\t\a"},  // control bytes pass unchanged
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_stream_text(c.in), c.out) << c.in;
}

}  // namespace
