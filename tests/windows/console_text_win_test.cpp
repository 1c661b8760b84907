// Text for the standard handles on Windows: a text in the code pages a
// console may have, and what a file given as standard output receives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/windows/console_text.h"
#include "support/files.h"

namespace {

// The bytes of each code page below come from its chart, not from the
// system's tables.
TEST(WinConsoleText, TextInTheCodePageOfTheConsole) {
  const std::string umlauts =
      "f\xc3\xbcr Schriftgr\xc3\xb6\xc3\x9f"
      "e, L\xc3\xa4nge \xc3\x9c\xc3\x84\xc3\x96";
  struct row {
    const char* what;
    std::string utf8;
    unsigned code_page;
    std::string expected;
  };
  const std::vector<row> rows = {
      {"German letters in 850", umlauts, 850,
       "f\x81r Schriftgr\x94\xE1"
       "e, L\x84nge \x9A\x8E\x99"},
      {"German letters in 437", umlauts, 437,
       "f\x81r Schriftgr\x94\xE1"
       "e, L\x84nge \x9A\x8E\x99"},
      {"German letters in 65001", umlauts, 65001, umlauts},
      // Where the two code pages differ: cent, yen, o with a stroke.
      {"signs in 850", "\xc2\xa2\xc2\xa5\xc3\xb8\xc3\x98", 850, "\xBD\xBE\x9B\x9D"},
      {"signs in 437", "\xc2\xa2\xc2\xa5", 437, "\x9B\x9D"},
      {"box drawing in 850", "\xe2\x94\x9c\xe2\x95\x9d", 850, "\xC3\xBC"},
      {"a line end and ASCII as they are", "a\r\nb\tc", 850, "a\r\nb\tc"},
      {"nothing", "", 850, ""},
      // No such code page: the text stays as it came rather than being lost.
      {"a code page the system lacks", umlauts, 12345, umlauts},
  };
  for (const row& r : rows) EXPECT_EQ(text_in_code_page(r.utf8, r.code_page), r.expected) << r.what;

  // A character the code page lacks is one byte: its best fit or '?'.
  struct lacking {
    const char* utf8;
    unsigned code_page;
    std::string best_fit;
  };
  for (const lacking& l : {lacking{"\xc5\x81", 850, "L"}, lacking{"\xc5\x81", 437, "L"},
                           lacking{"\xe2\x82\xac", 850, "?"}, lacking{"\xe6\x97\xa5", 437, "?"}}) {
    const std::string got = text_in_code_page(l.utf8, l.code_page);
    EXPECT_TRUE(got == l.best_fit || got == "?") << l.utf8 << " in " << l.code_page << ": " << got;
  }
}

// Standard output into a file gets the text in the code page of text that
// goes to a file or a pipe: the OEM code page, where the process has no
// console (as under the test run).
TEST(WinConsoleText, AFileAsStandardOutputGetsTheRedirectedCodePage) {
  temp_dir tmp;
  const std::wstring file = (tmp.path / "out.txt").wstring();
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const HANDLE before = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, h);
  const bool written = write_standard_text(STD_OUTPUT_HANDLE, "f\xc3\xbcr\r\n");
  SetStdHandle(STD_OUTPUT_HANDLE, before);
  CloseHandle(h);
  EXPECT_TRUE(written);
  const unsigned code_page = redirected_code_page();
  if (GetConsoleWindow() == nullptr) {
    EXPECT_EQ(code_page, GetOEMCP());
  }
  EXPECT_EQ(slurp(tmp.path / "out.txt"), text_in_code_page("f\xc3\xbcr\r\n", code_page))
      << "code page " << code_page;

  // No standard output at all: nothing is written, and the caller hears so.
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  const bool to_nothing = write_standard_text(STD_OUTPUT_HANDLE, "x");
  SetStdHandle(STD_OUTPUT_HANDLE, before);
  EXPECT_FALSE(to_nothing);
}

}  // namespace
