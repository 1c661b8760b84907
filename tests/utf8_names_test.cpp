// A host folder's or file's name as the program shows it in a path: in code
// page 437, each character the code page lacks as one '?', however many
// bytes it takes, and so each piece of bytes that is no valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace {

TEST(Utf8Names, SpeltInCodePage437AndAQuestionMarkForEachCharacterItLacks) {
  const struct {
    const char* name;
    std::string host;
    std::string dos;
  } cases[] = {
      {"ASCII", "Kalender", "Kalender"},
      {"two-byte letters", "j\xc3\xbcrgen \xc3\x9f", "j\x81rgen \xe1"},
      {"box drawing, three bytes",
       "a\xe2\x94\x80"
       "b",
       "a\xc4"
       "b"},
      {"double box line", "\xe2\x95\x90", "\xcd"},
      {"almost equal sign", "\xe2\x89\x88", "\xf7"},
      {"peseta sign", "\xe2\x82\xa7", "\x9e"},
      {"letters and box drawing", "\xc3\xa4\xe2\x94\x82\xc3\xb6", "\x84\xb3\x94"},
      {"euro sign: not in the code page", "\xe2\x82\xac", "?"},
      {"euro and snowman among letters", "\xe2\x82\xacURO \xe2\x98\x83", "?URO ?"},
      {"en dash",
       "a\xe2\x80\x93"
       "b",
       "a?b"},
      {"A grave lacks, sharp s is there", "\xc3\x80\xc3\x9f", "?\xe1"},
      {"bullet: a control byte's glyph", "a\xe2\x80\xa2", "a?"},
      {"four bytes", "\xf0\x9f\x98\x80!", "?!"},
      {"cut off at the end", "a\xc3", "a?"},
      {"three bytes cut off", "a\xe2\x94", "a?"},
      {"continuation missing",
       "\xc3"
       "a",
       "?a"},
      {"lone continuation byte", "\x80", "?"},
      {"Latin-1 byte", "j\xfcrgen", "j?rgen"},
      {"u umlaut overlong in two bytes", "\xc1\xbc", "??"},
      {"u umlaut overlong in three bytes", "\xe0\x83\xbc", "???"},
      {"box line overlong in four bytes", "\xf0\x82\x94\x80", "????"},
      {"a surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
      {"the last character, U+10FFFF", "\xf4\x8f\xbf\xbf", "?"},
      {"no lead byte from 0xF5 on", "\xf5\x80\x80\x80", "????"},
      // Each lead byte's range at its ends, a stray continuation byte after
      // a whole character telling where the character ended.
      {"cent sign, the first two-byte lead", "\xc2\xa2", "\x9b"},
      {"the last two-byte lead, then a stray byte", "\xdf\xbf\x80", "??"},
      {"the first three-byte lead", "\xe0\xa4\x80", "?"},
      {"the last three-byte lead, then a stray byte", "\xef\xbc\xa1\x80", "??"},
      {"four bytes, then a stray byte", "\xf0\x9f\x98\x80\x80", "??"},
      {"four bytes cut off, then a letter",
       "\xf0\x9f\x98"
       "a",
       "?a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cp437_from_utf8_name(c.host), c.dos);
  }
}

}  // namespace
