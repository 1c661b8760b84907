// Keys as a user types them one after another, and UTF-8 forms a terminal
// never sends for a key: each key decodes on its own, whatever came before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/key_decoder.h"
#include "text/scan_codes.h"

namespace {

// The key bytes of `bytes` fed in one burst, with the escape delay passing
// only at the end.
std::vector<int> keys_of(const std::string& bytes) {
  key_decoder d;
  for (char c : bytes) d.add(static_cast<unsigned char>(c));
  d.timeout();
  std::vector<int> keys;
  while (d.ready()) keys.push_back(d.take());
  return keys;
}

struct burst_case {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

// A key with parameters, then one without: the second starts afresh. Were
// the first's parameters kept, Up after Delete would read as ESC [ 3 A and
// give nothing, and a typed arrow would be lost.
TEST(KeySequences, AKeyAfterOneWithParametersStartsAfresh) {
  const burst_case cases[] = {
      {"Delete then Up", "\x1b[3~\x1b[A", {0, scan::del, 0, scan::up}},
      {"F5 then Home", "\x1b[15~\x1b[H", {0, scan::f1 + 4, 0, scan::home}},
      {"Ctrl-Right then Left", "\x1b[1;5C\x1b[D", {0, scan::right, 0, scan::left}},
      {"Page Up then keypad 7", "\x1b[5~\x1bOw", {0, scan::pgup, '7'}},
      {"Insert then Page Down", "\x1b[2~\x1b[6~", {0, scan::ins, 0, scan::pgdn}},
      {"an unknown report then F1", "\x1b[?1;2c\x1bOP", {0, scan::f1}},
      {"an overlong sequence then Up", "\x1b[" + std::string(40, '1') + "~\x1b[A", {0, scan::up}},
  };
  for (const burst_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

// A character written in more bytes than it needs is no character: no
// terminal sends it for a key, and taking it would let a byte sequence
// smuggle in a letter that the shortest form would give. Beside each, its
// shortest form, which is the letter.
TEST(KeySequences, OverlongUtf8GivesNoKey) {
  const burst_case cases[] = {
      {"u umlaut in two bytes", "\xc3\xbc", {0x81}},
      {"u umlaut in three bytes", "\xe0\x83\xbc", {}},
      {"u umlaut in four bytes", "\xf0\x80\x83\xbc", {}},
      {"sharp s in three bytes", "\xe0\x83\x9f", {}},
      {"box line in three bytes", "\xe2\x94\x80", {0xC4}},
      {"box line in four bytes", "\xf0\x82\x94\x80", {}},
      {"overlong, then a letter",
       "\xe0\x83\xbc"
       "a",
       {'a'}},
  };
  for (const burst_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys_of(c.bytes), c.keys);
  }
}

}  // namespace
