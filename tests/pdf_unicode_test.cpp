// Text files with a byte-order mark, as Notepad saves them: UTF-16 in
// either byte order and UTF-8, read as UTF-8 text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/unicode_text.h"

namespace {

using namespace std::string_literals;

TEST(PdfUnicode, AMarkedFileBecomesUtf8AndAnUnmarkedOneStaysAsItIs) {
  struct row {
    const char* what;
    // Half of every UTF-16 unit for a plain Latin letter is a zero byte, so these rows need the s
    // suffix: built from a bare literal, the string would end at the first NUL.
    std::string file;
    bool marked;
    // Each unpaired surrogate or odd last byte becomes one U+FFFD (EF BF BD), and the K after it
    // survives. A valid pair joins: D83D DE00 gives U+1F600, F0 9F 98 80.
    std::string text;
  };
  const std::vector<row> rows = {
      {"UTF-16 LE", "\xFF\xFEK\0\xE4\0\r\0\n\0\xAC\x20"s, true, "K\xC3\xA4\r\n\xE2\x82\xAC"},
      {"UTF-16 BE", "\xFE\xFF\0K\0\xE4\0\r\0\n\x20\xAC"s, true, "K\xC3\xA4\r\n\xE2\x82\xAC"},
      {"a surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, true, "\xF0\x9F\x98\x80"},
      {"a lone high surrogate", "\xFF\xFE\x3D\xD8K\0"s, true, "\xEF\xBF\xBDK"},
      {"a lone low surrogate", "\xFF\xFE\x00\xDEK\0"s, true, "\xEF\xBF\xBDK"},
      {"a high surrogate last", "\xFF\xFEK\0\x3D\xD8"s, true, "K\xEF\xBF\xBD"},
      {"an odd last byte", "\xFF\xFEK\0L"s, true, "K\xEF\xBF\xBD"},
      {"a NUL stays a NUL", "\xFF\xFEK\0\0\0"s, true, "K\0"s},
      {"only the mark", "\xFF\xFE"s, true, ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBFM\xC3\xA4rz", true, "M\xC3\xA4rz"},
      {"no mark", "K\xE4rz\r\n", false, "K\xE4rz\r\n"},
      {"half a mark", "\xFFK", false, "\xFFK"},
      {"UTF-16 without its mark", "K\0A\0"s, false, "K\0A\0"s},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The call rewrites its argument in place and the row is const, hence the copy.
    std::string text = r.file;
    EXPECT_EQ(from_marked_unicode(text), r.marked);
    // Compared for unmarked rows too, where a false result must leave every byte as it was.
    EXPECT_EQ(text, r.text);
  }
}

}  // namespace
