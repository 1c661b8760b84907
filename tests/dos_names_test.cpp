// DOS letter case in code page 437: which bytes have an upper-case form, and
// which names are one name.
#include "text/dos_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each letter that code page 437 has in both cases, written out by hand
// from the code page's chart: its lower-case and its upper-case byte.
struct letter {
  const char* name;
  unsigned char lower;
  unsigned char upper;
};
const letter letters[] = {
    {"a umlaut", 0x84, 0x8E},  {"o umlaut", 0x94, 0x99}, {"u umlaut", 0x81, 0x9A},
    {"e acute", 0x82, 0x90},   {"a ring", 0x86, 0x8F},   {"ae", 0x91, 0x92},
    {"c cedilla", 0x87, 0x80}, {"n tilde", 0xA4, 0xA5},
};

// Every byte: a to z and the lower-case letters above become their upper
// case, every other byte (the upper-case letters, the letters the code page
// has only in lower case such as 0xA0 á, 0xE1 ß or 0x98 ÿ, signs, box
// drawing) stays; and upper-casing twice changes nothing more.
TEST(DosNames, UpperCaseOfEveryByte) {
  std::map<unsigned char, unsigned char> expected;
  for (int c = 'a'; c <= 'z'; c++)
    expected[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - 32);
  for (const letter& l : letters) expected[l.lower] = l.upper;
  for (int b = 0; b < 256; b++) {
    const auto byte = static_cast<unsigned char>(b);
    const auto it = expected.find(byte);
    const unsigned char want = it == expected.end() ? byte : it->second;
    const auto got = static_cast<unsigned char>(dos_upper(static_cast<char>(byte)));
    EXPECT_EQ(got, want) << "byte 0x" << std::hex << b;
    EXPECT_EQ(static_cast<unsigned char>(dos_upper(static_cast<char>(got))), got)
        << "byte 0x" << std::hex << b;
  }
}

// A name with the letters of both cases: its upper-case form, and each
// spelling of it the same name as DOS sees it, while a letter against
// another letter, or against the plain letter it is built on, is not.
TEST(DosNames, LettersOfBothCasesAreOneName) {
  for (const letter& l : letters) {
    SCOPED_TRACE(l.name);
    const std::string lower = std::string("j") + static_cast<char>(l.lower) + "rgen";
    const std::string upper = std::string("J") + static_cast<char>(l.upper) + "RGEN";
    EXPECT_EQ(dos_upper(lower), upper);
    EXPECT_EQ(dos_upper(upper), upper);
    EXPECT_TRUE(dos_same_name(lower, upper));
    EXPECT_TRUE(dos_same_name(upper, lower));
    EXPECT_TRUE(dos_same_name(lower, "J" + lower.substr(1, 1) + "rGeN"));
  }
  struct different {
    std::string a, b;
  };
  const different rows[] = {
      {"J\x81rgen", "JURGEN"},     // ü is no u
      {"J\x81rgen", "J\x99rgen"},  // ü is no Ö
      {"\xA0", "A"},               // á has no upper case of its own in the code page
      {"\xA0", "\x8E"},            // nor is it Ä
      {"\xE1", "SS"},              // ß stays one letter
      {"\x98", "Y"},               // ÿ likewise
      {"\x9A", "\x81\x81"},        // lengths differ
  };
  for (const different& r : rows) {
    EXPECT_FALSE(dos_same_name(r.a, r.b)) << r.a << " / " << r.b;
    EXPECT_FALSE(dos_same_name(r.b, r.a)) << r.b << " / " << r.a;
  }
}

}  // namespace
