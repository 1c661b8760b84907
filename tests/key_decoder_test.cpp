/*
 * Checks how key_decoder turns terminal bytes into key bytes, and how escape_delay_from reads the
 * delay setting. Most tests are tables of byte chunks and expected keys, run through check() and
 * decode(). The last two decoder tests drive add(), timeout() or finish(), and take() by hand, to
 * see the state between bytes and to try random input. A plain key comes out as one value, an
 * extended key as 0 followed by its scan code, so the expected lists have to be read with those
 * pairs in mind.
 */
#include "text/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "text/scan_codes.h"

namespace {

// Feeds each chunk and lets the escape delay pass after it, as the terminal
// does when no further byte follows in time; returns every key byte.
std::vector<int> decode(const std::vector<std::string>& chunks) {
  // One decoder serves all chunks of a case, so anything a delay fails to clear shows up in the
  // keys of the next chunk.
  key_decoder d;
  std::vector<int> keys;
  for (const std::string& chunk : chunks) {
    for (char c : chunk) d.add(static_cast<unsigned char>(c));
    d.timeout();
    while (d.ready()) keys.push_back(d.take());
  }
  return keys;
}

// Where a sequence is cut into chunks matters: {"\x1b[A"} is the Up key, while {"\x1b", "[A"} is
// Esc and two typed characters.
struct key_case {
  const char* name;
  std::vector<std::string> chunks;  // the escape delay passes after each
  std::vector<int> keys;
};

void check(const std::vector<key_case>& cases) {
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the trace above
    // names the row that failed.
    EXPECT_EQ(decode(c.chunks), c.keys);
  }
}

// CR and LF each give 13 and are not folded into one. The NUL case needs std::string(1, '\0'),
// because a std::string made from the literal "\0" would be empty.
TEST(KeyDecoder, PlainKeys) {
  check({
      {"letter", {"a"}, {'a'}},
      {"digits and blank", {"12 9"}, {'1', '2', ' ', '9'}},
      {"CR is Enter", {"\r"}, {13}},
      {"LF is Enter", {"\n"}, {13}},
      {"CR LF is two Enters", {"\r\n"}, {13, 13}},
      {"DEL is Backspace", {"\x7f"}, {8}},
      {"BS is Backspace", {"\b"}, {8}},
      {"Tab", {"\t"}, {9}},
      {"Ctrl-A as itself", {"\x01"}, {1}},
      {"Ctrl-@ is 0 then 3, never a bare 0", {std::string(1, '\0')}, {0, 3}},
      {"tilde", {"~"}, {'~'}},
  });
}

// ESC may be the Esc key, the prefix of Alt, or the start of a sequence, so the next byte decides.
// A blank, Enter or a UTF-8 lead byte cannot continue it, so 27 comes out first and that byte then
// decodes normally. A second ESC releases the first and is itself undecided again: ESC ESC [ A
// gives 27, then 0, 72.
TEST(KeyDecoder, EscapeKey) {
  check({
      {"lone ESC after the delay", {"\x1b"}, {27}},
      {"two ESCs", {"\x1b\x1b"}, {27, 27}},
      {"ESC, delay, then [ and A are plain keys", {"\x1b", "[A"}, {27, '[', 'A'}},
      {"ESC then a blank", {"\x1b "}, {27, ' '}},
      {"ESC then Enter", {"\x1b\r"}, {27, 13}},
      {"ESC then a UTF-8 letter", {"\x1b\xc3\xbc"}, {27, 0x81}},
      {"ESC before an arrow", {"\x1b\x1b[A"}, {27, 0, 72}},
      {"ESC before Alt+x", {"\x1b\x1bx"}, {27, 0, 45}},
      {"ESC, delay, then a letter is no Alt", {"\x1b", "x"}, {27, 'x'}},
  });
}

// Letter codes run along the keyboard rows, not the alphabet: the bottom row starts with Z at 44,
// so X beside it is 45. Some literals are split because a hex escape takes in every hex digit
// after it; "\x1ba" would be read as one number.
TEST(KeyDecoder, AltWithLetterOrDigit) {
  check({
      {"Alt+Q, first of the top row", {"\x1bq"}, {0, 16}},
      {"Alt+P, last of the top row", {"\x1bp"}, {0, 25}},
      {"Alt+A",
       {"\x1b"
        "a"},
       {0, 30}},
      {"Alt+L", {"\x1bl"}, {0, 38}},
      {"Alt+Z", {"\x1bz"}, {0, 44}},
      {"Alt+M", {"\x1bm"}, {0, 50}},
      {"Alt+Shift+X is Alt+X", {"\x1bX"}, {0, 45}},
      {"Alt+1",
       {"\x1b"
        "1"},
       {0, 120}},
      {"Alt+9",
       {"\x1b"
        "9"},
       {0, 128}},
      {"Alt+0",
       {"\x1b"
        "0"},
       {0, 129}},
      {"Alt+x then a letter", {"\x1bxy"}, {0, 45, 'y'}},
  });
  // Every letter has its own code.
  std::set<int> codes;
  // Distinct codes keep two Alt letters from being confused, and none may be 0, the byte that
  // announces an extended key.
  for (char c = 'a'; c <= 'z'; ++c) codes.insert(scan::alt_letter(c));
  EXPECT_EQ(codes.size(), 26u);
  EXPECT_FALSE(codes.count(0));
}

// The same key arrives in several spellings and must give one code: Home is ESC [ H, ESC O H, ESC
// [ 1 ~ or ESC [ 7 ~, each 0, 71. Modifier parameters are dropped, so ESC [ 1 ; 5 A is plain Up. A
// letter after a sequence proves that it ended at the right byte.
TEST(KeyDecoder, CursorAndEditingKeys) {
  check({
      {"CSI Up", {"\x1b[A"}, {0, 72}},
      {"CSI Down", {"\x1b[B"}, {0, 80}},
      {"CSI Right", {"\x1b[C"}, {0, 77}},
      {"CSI Left", {"\x1b[D"}, {0, 75}},
      {"SS3 Up", {"\x1bOA"}, {0, 72}},
      {"SS3 Down", {"\x1bOB"}, {0, 80}},
      {"SS3 Right", {"\x1bOC"}, {0, 77}},
      {"SS3 Left", {"\x1bOD"}, {0, 75}},
      {"CSI Home", {"\x1b[H"}, {0, 71}},
      {"CSI End", {"\x1b[F"}, {0, 79}},
      {"SS3 Home", {"\x1bOH"}, {0, 71}},
      {"SS3 End", {"\x1bOF"}, {0, 79}},
      {"Home 1~", {"\x1b[1~"}, {0, 71}},
      {"Home 7~", {"\x1b[7~"}, {0, 71}},
      {"End 4~", {"\x1b[4~"}, {0, 79}},
      {"End 8~", {"\x1b[8~"}, {0, 79}},
      {"Ins", {"\x1b[2~"}, {0, 82}},
      {"Del", {"\x1b[3~"}, {0, 83}},
      {"PgUp", {"\x1b[5~"}, {0, 73}},
      {"PgDn", {"\x1b[6~"}, {0, 81}},
      {"Ctrl-Up", {"\x1b[1;5A"}, {0, 72}},
      {"Shift-End", {"\x1b[1;2F"}, {0, 79}},
      {"Ctrl-Del", {"\x1b[3;5~"}, {0, 83}},
      {"Shift-Tab", {"\x1b[Zq"}, {0, 15, 'q'}},
      {"two arrows in one burst", {"\x1b[A\x1b[B"}, {0, 72, 0, 80}},
      {"arrow then letter", {"\x1bOCx"}, {0, 77, 'x'}},
  });
}

// F1 to F10 run from 59 to 68, but F11 and F12 jump to 133 and 134. The tilde numbers have gaps
// too: F5 is 15 and F6 is 17. In the Linux console form the second [ must not end the sequence, or
// the letter after it would come out as typed text.
TEST(KeyDecoder, FunctionKeys) {
  check({
      {"SS3 F1", {"\x1bOP"}, {0, 59}},
      {"SS3 F2", {"\x1bOQ"}, {0, 60}},
      {"SS3 F3", {"\x1bOR"}, {0, 61}},
      {"SS3 F4", {"\x1bOS"}, {0, 62}},
      {"F1 11~", {"\x1b[11~"}, {0, 59}},
      {"F4 14~", {"\x1b[14~"}, {0, 62}},
      {"F5", {"\x1b[15~"}, {0, 63}},
      {"F6", {"\x1b[17~"}, {0, 64}},
      {"F7", {"\x1b[18~"}, {0, 65}},
      {"F8", {"\x1b[19~"}, {0, 66}},
      {"F9", {"\x1b[20~"}, {0, 67}},
      {"F10", {"\x1b[21~"}, {0, 68}},
      {"F11", {"\x1b[23~"}, {0, 133}},
      {"F12", {"\x1b[24~"}, {0, 134}},
      {"Shift-F5", {"\x1b[15;2~"}, {0, 63}},
      {"Ctrl-F1 CSI form", {"\x1b[1;5P"}, {0, 59}},
      {"Linux console F1", {"\x1b[[A"}, {0, 59}},
      {"Linux console F5", {"\x1b[[E"}, {0, 63}},
  });
}

// An unknown sequence gives no key, and none of its bytes may leak out as typed characters, which
// the dialogue would take for input. The overlong cases show that length does not end the
// swallowing early: after 200 digits the A still belongs to the sequence, and only z is a key.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  check({
      {"unused tilde number", {"\x1b[99~x"}, {'x'}},
      {"F13 is not F3", {"\x1b[25~"}, {}},
      {"device attributes report", {"\x1b[?1;2cq"}, {'q'}},
      {"cursor position report is no F3", {"\x1b[12;5R"}, {}},
      {"focus in", {"\x1b[I"}, {}},
      {"SGR mouse report", {"\x1b[<0;10;5M"}, {}},
      {"bracketed paste marks", {"\x1b[200~ab\x1b[201~"}, {'a', 'b'}},
      {"colon sub-parameters", {"\x1b[1:5A"}, {}},
      {"SS3 with parameters is no keypad key", {"\x1bO1;5pz"}, {'z'}},
      {"SS3 byte outside the keypad", {"\x1bOaz"}, {'z'}},
      {"Linux console form past F5", {"\x1b[[Fz"}, {'z'}},
      {"absurdly long parameters", {"\x1b[" + std::string(200, '1') + "Az"}, {'z'}},
      {"absurdly long, cut by the delay", {"\x1b[" + std::string(200, ';'), "z"}, {'z'}},
  });
}

// Keypad keys come out as the characters they type, not as extended pairs, so a year entered there
// equals one typed on the main keys: r, p, r, t and M after ESC O give 2, 0, 2, 4 and Enter.
TEST(KeyDecoder, KeypadInApplicationMode) {
  check({
      {"digits 0 to 9",
       {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"},
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
      {"Enter", {"\x1bOM"}, {13}},
      {"operators", {"\x1bOj\x1bOk\x1bOm\x1bOo"}, {'*', '+', '-', '/'}},
      {"comma, point and equals", {"\x1bOl\x1bOn\x1bOX"}, {',', '.', '='}},
      {"Tab", {"\x1bOI"}, {9}},
      {"a year and Enter", {"\x1bOr\x1bOp\x1bOr\x1bOt\x1bOM"}, {'2', '0', '2', '4', 13}},
  });
}

// Unlike a lone ESC, which becomes 27, a sequence already begun is dropped when the delay passes,
// so the A after it is a letter and not an arrow. ESC or Enter inside a sequence abandons it but
// still counts for itself.
TEST(KeyDecoder, UnfinishedSequences) {
  check({
      {"ESC [ then the delay", {"\x1b[", "A"}, {'A'}},
      {"ESC O then the delay", {"\x1bO", "A"}, {'A'}},
      {"parameters then the delay", {"\x1b[1;5", "A"}, {'A'}},
      {"ESC inside a sequence starts a new one", {"\x1b[1\x1b[B"}, {0, 80}},
      {"Enter inside a sequence is Enter", {"\x1b[1\r"}, {13}},
      {"Linux console form then the delay", {"\x1b[[", "A"}, {'A'}},
  });
}

// Characters come out as single code page bytes, and those without one give nothing. A malformed
// or cut character is dropped without taking the following key along. The rejected forms include
// E0 80 AF, an overlong slash, ED A0 80, which is U+D800, and F4 90 80 80, one past U+10FFFF. E2
// 98 BA is the smiley that code page 437 shows for byte 1; passing it on as 1 would look like
// Ctrl-A.
TEST(KeyDecoder, Utf8) {
  check({
      {"u umlaut", {"\xc3\xbc"}, {0x81}},
      {"a umlaut", {"\xc3\xa4"}, {0x84}},
      {"o umlaut", {"\xc3\xb6"}, {0x94}},
      {"sharp s", {"\xc3\x9f"}, {0xE1}},
      {"box drawing, three bytes", {"\xe2\x94\x80"}, {0xC4}},
      {"no-break space", {"\xc2\xa0"}, {0xFF}},
      {"euro sign is not in the code page",
       {"\xe2\x82\xac"
        "a"},
       {'a'}},
      {"four-byte character",
       {"\xf0\x9f\x98\x80"
        "a"},
       {'a'}},
      {"stray continuation byte",
       {"\x80"
        "a"},
       {'a'}},
      {"invalid byte",
       {"\xff\xc0"
        "a"},
       {'a'}},
      {"broken off by ASCII",
       {"\xc3"
        "a"},
       {'a'}},
      {"broken off by ESC", {"\xe2\x94\x1b[A"}, {0, 72}},
      {"overlong slash",
       {"\xe0\x80\xaf"
        "a"},
       {'a'}},
      {"surrogate",
       {"\xed\xa0\x80"
        "a"},
       {'a'}},
      {"past Unicode",
       {"\xf4\x90\x80\x80"
        "a"},
       {'a'}},
      {"cut by the delay", {"\xc3", "\xbc"}, {}},
      {"control glyph symbols stay text", {"\xe2\x98\xba"}, {}},
  });
}

// waiting() and ready() are followed byte by byte here: an undecided byte makes the decoder wait
// and yields no key yet.
TEST(KeyDecoder, WaitsOnlyWhileUndecided) {
  key_decoder d;
  EXPECT_FALSE(d.waiting());
  d.add(0x1b);
  EXPECT_TRUE(d.waiting());
  EXPECT_FALSE(d.ready());
  d.add('[');
  EXPECT_TRUE(d.waiting());
  d.add('A');
  EXPECT_FALSE(d.waiting());
  EXPECT_EQ(d.take(), 0);
  EXPECT_EQ(d.take(), 72);
  // An empty decoder answers -1, which no key byte can be, since 0 is taken by extended keys.
  EXPECT_EQ(d.take(), -1);

  d.add(0xc3);
  EXPECT_TRUE(d.waiting());
  d.add(0xbc);
  EXPECT_FALSE(d.waiting());
  EXPECT_EQ(d.take(), 0x81);

  // finish() settles a pending ESC as the Esc key without a call to timeout().
  d.add(0x1b);
  d.finish();
  EXPECT_FALSE(d.waiting());
  EXPECT_EQ(d.take(), 27);
  EXPECT_FALSE(d.ready());
}

// Random bytes, as a fuzzer would feed them: every key is a byte, every 0 is
// followed by a known scan code, and after the delay nothing is left waiting.
TEST(KeyDecoder, RandomInputGivesOnlyWellFormedKeys) {
  const std::set<int> scans(scan::all.begin(), scan::all.end());
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(437);
  // Bytes weighted towards the ones sequences are made of.
  const std::string alphabet =
      "\x1b[O;~0123456789ABCDFHPQRSZMpqxyjaz<?\r\n\x7f\xc3\xbc\xe2\x94\x80\xff";
  // The decoder is kept across all rounds, so state left over from one round would disturb the
  // next.
  key_decoder d;
  for (int round = 0; round < 2000; ++round) {
    // A length of 0 to 23 includes empty rounds, where the delay passes with nothing fed.
    int len = static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k) {
      // About a quarter of the bytes are drawn from all 256 values, the rest from the alphabet.
      unsigned char b = (rng() % 4 == 0)
                            ? static_cast<unsigned char>(rng() % 256)
                            : static_cast<unsigned char>(alphabet[rng() % alphabet.size()]);
      d.add(b);
    }
    d.timeout();
    ASSERT_FALSE(d.waiting());
    while (d.ready()) {
      int k = d.take();
      ASSERT_GE(k, 0);
      ASSERT_LE(k, 255);
      ASSERT_NE(k, 10) << "LF must come as Enter";
      ASSERT_NE(k, 127) << "DEL must come as Backspace";
      // The scan code is taken here, inside the pair, so the checks above for 10 and 127 apply
      // only to first bytes.
      if (k == 0) {
        ASSERT_TRUE(d.ready()) << "an extended key comes as a pair";
        ASSERT_TRUE(scans.count(d.take()));
      }
    }
  }
}

}  // namespace

// 0 to 60000 is accepted, both ends included; unset, empty, malformed, negative or overflowing
// text falls back to 50. Blanks are allowed before the number but not after it: " 30" gives 30,
// "30 " gives 50.
TEST(EscapeDelay, ReadAsCursesProgramsReadEscdelay) {
  const struct {
    const char* text;
    int ms;
  } cases[] = {
      {nullptr, 50},
      {"", 50},
      {"0", 0},
      {"25", 25},
      {"60000", 60000},
      {"60001", 50},
      {"-1", 50},
      {"12ms", 50},
      {" 30", 30},
      {"30 ", 50},
      {"99999999999999999999", 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escape_delay_from(c.text), c.ms) << (c.text ? c.text : "(unset)");
  }
}
