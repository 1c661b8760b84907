// UTF-8 in a month file at the bounds of each byte's range: what the page
// prints for it, one character of the font's encoding for a valid
// sequence ('?' where the font lacks it), each byte read as Windows-1252
// for one that is not (a blank for a control or an empty code).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/winansi.h"

namespace {

TEST(PdfUtf8Bounds, EachSequenceAtItsBoundsIsReadAsItsCharacterOrItsBytes) {
  struct row {
    const char* what;
    std::string bytes;
    std::string line;  // as printed, WinAnsiEncoding
  };
  const std::vector<row> rows = {
      {"U+00A0, a no-break space, stays one", "1\xC2\xA0km", "1\xA0km"},
      {"U+009F, a control, is a blank",
       "a\xC2\x9F"
       "b",
       "a b"},
      {"a second byte below 0x80", "\xC3\x7F", "\xC3 "},
      {"a second byte above 0xBF", "\xC3\xC0", "\xC3\xC0"},
      {"U+0800, the first of three", "\xE0\xA0\x80", "?"},
      {"an overlong form of three", "\xE0\x9F\xBF", "\xE0\x9F\xBF"},
      {"U+D7FF, the last before the surrogates", "\xED\x9F\xBF", "?"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"U+20AC, the euro sign", "\xE2\x82\xAC", "\x80"},
      {"U+10000, the first of four", "\xF0\x90\x80\x80", "?"},
      {"an overlong form of four", "\xF0\x8F\xBF\xBF", "\xF0 \xBF\xBF"},
      {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", "?"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4 \x80\x80"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(winansi_lines(r.bytes), std::vector<std::string>{r.line});
  }
}

}  // namespace
