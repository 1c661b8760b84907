// Console key events of the Windows build as DOS key bytes, from a table of
// the events the console sends for each key.

#include "text/win_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr std::uint32_t shift = win_ctrl::shift;
constexpr std::uint32_t ctrl = win_ctrl::left_ctrl;
constexpr std::uint32_t alt = win_ctrl::left_alt;
constexpr std::uint32_t alt_gr = win_ctrl::right_alt | win_ctrl::left_ctrl;
constexpr std::uint32_t grey = win_ctrl::enhanced;

struct key_case {
  const char* name;
  win_key_event event;
  std::string bytes;
};

void PrintTo(const key_case& c, std::ostream* os) { *os << c.name; }

win_key_event down(std::uint16_t vk, char16_t ch = 0, std::uint32_t control = 0) {
  return {true, 1, vk, ch, control};
}

const key_case cases[] = {
    // ESC as wine sends it (no character) and as Windows does.
    {"EscWithoutCharacter", down(0x1B), "\x1b"},
    {"EscWithCharacter", down(0x1B, 0x1B), "\x1b"},
    {"AltEsc", down(0x1B, 0, alt), "\0\x01"s},
    {"Enter", down(0x0D, u'\r'), "\r"},
    {"KeypadEnter", down(0x0D, u'\r', grey), "\r"},
    {"CtrlEnter", down(0x0D, u'\n', ctrl), "\n"},
    {"Backspace", down(0x08, 0x08), "\b"},
    {"CtrlBackspace", down(0x08, 0x7F, ctrl), "\x7f"},
    {"Tab", down(0x09, u'\t'), "\t"},
    {"ShiftTab", down(0x09, u'\t', shift), "\0\x0f"s},
    // Characters: as their CP437 byte, whatever the modifiers that typed them.
    {"Letter", down('A', u'a'), "a"},
    {"ShiftLetter", down('A', u'A', shift), "A"},
    {"CapsLockLetter", down('A', u'A', 0x0080), "A"},
    {"Digit", down('7', u'7'), "7"},
    {"KeypadDigit", down(0x67, u'7', win_ctrl::num_lock), "7"},
    {"UmlautU", down(0xBA, u'\u00FC'), "\x81"},
    {"UmlautA", down(0xDE, u'\u00C4', shift), "\x8e"},
    {"SharpS", down(0xDB, u'\u00DF'), "\xe1"},
    {"AltGrAt", down('Q', u'@', alt_gr), "@"},
    {"AltGrBackslash", down(0xDB, u'\\', alt_gr), "\\"},
    {"CtrlLetter", down('A', 0x01, ctrl), "\x01"},
    {"EuroSignNotInCodePage", down('E', u'\u20AC', alt_gr), ""},
    {"LoneSurrogate", down(0, 0xD83D), ""},
    // Cursor and function keys: 0 and the scan code, grey or keypad alike.
    {"Up", down(0x26, 0, grey), "\0H"s},
    {"Down", down(0x28, 0, grey), "\0P"s},
    {"Left", down(0x25, 0, grey), "\0K"s},
    {"Right", down(0x27, 0, grey), "\0M"s},
    {"Home", down(0x24, 0, grey), "\0G"s},
    {"End", down(0x23, 0, grey), "\0O"s},
    {"PgUp", down(0x21, 0, grey), "\0I"s},
    {"PgDn", down(0x22, 0, grey), "\0Q"s},
    {"Ins", down(0x2D, 0, grey), "\0R"s},
    {"Del", down(0x2E, 0, grey), "\0S"s},
    {"KeypadHome", down(0x24), "\0G"s},
    {"ShiftUp", down(0x26, 0, shift | grey), "\0H"s},
    {"CtrlLeft", down(0x25, 0, ctrl | grey), "\0s"s},
    {"CtrlHome", down(0x24, 0, ctrl | grey), "\0w"s},
    {"AltDown", down(0x28, 0, alt | grey), "\0\x9a"s},
    {"F1", down(0x70), "\0;"s},
    {"F10", down(0x79), "\0D"s},
    {"F11", down(0x7A), "\0\x85"s},
    {"F12", down(0x7B), "\0\x86"s},
    {"ShiftF1", down(0x70, 0, shift), "\0T"s},
    {"CtrlF10", down(0x79, 0, ctrl), "\0g"s},
    {"AltF4", down(0x73, 0, alt), "\0k"s},
    {"ShiftF12", down(0x7B, 0, shift), "\0\x88"s},
    {"AltF11", down(0x7A, 0, alt), "\0\x8b"s},
    // Alt with a letter or digit: 0 and the DOS Alt scan code.
    {"AltQ", down('Q', u'q', alt), "\0\x10"s},
    {"AltP", down('P', u'p', alt), "\0\x19"s},
    {"AltA", down('A', u'a', alt), "\0\x1e"s},
    {"AltL", down('L', u'l', alt), "\0\x26"s},
    {"AltZ", down('Z', u'z', alt), "\0\x2c"s},
    {"AltM", down('M', u'm', alt), "\0\x32"s},
    {"RightAltShiftX", down('X', u'X', win_ctrl::right_alt | shift), "\0\x2d"s},
    // Right Alt as the console reports it (RIGHT_ALT_PRESSED, 0x0001).
    {"RightAltXConsoleBits", down('X', u'x', 0x0001), "\0\x2d"s},
    {"Alt1", down('1', u'1', alt), "\0\x78"s},
    {"Alt9", down('9', u'9', alt), "\0\x80"s},
    {"Alt0", down('0', u'0', alt), "\0\x81"s},
    // Alt with keypad digits composes a character; releasing Alt types it.
    {"AltKeypadDigit", down(0x61, 0, alt | win_ctrl::num_lock), ""},
    {"AltKeypadEnd", down(0x23, 0, alt), ""},
    {"AltReleasedWithComposed", {false, 1, 0x12, u'\u00E4', 0}, "\x84"},
    {"AltReleasedAlone", {false, 1, 0x12, 0, 0}, ""},
    // Nothing for key-up, lone modifiers and keys DOS has no code for.
    {"KeyUp", {false, 1, 'A', u'a', 0}, ""},
    {"EscUp", {false, 1, 0x1B, 0x1B, 0}, ""},
    {"Shift", down(0x10, 0, shift), ""},
    {"Ctrl", down(0x11, 0, ctrl), ""},
    {"Alt", down(0x12, 0, alt), ""},
    {"CapsLock", down(0x14), ""},
    {"WindowsKey", down(0x5B, 0, grey), ""},
    {"CtrlDigitNoCharacter", down('5', 0, ctrl), ""},
    {"CtrlAltUp", down(0x26, 0, alt_gr | grey), ""},
    // A held key repeats; a count of 0 is one press.
    {"RepeatedLetter", {true, 3, 'X', u'x', 0}, "xxx"},
    {"RepeatedArrow", {true, 2, 0x28, 0, grey}, "\0P\0P"s},
    {"RepeatCountZero", {true, 0, 'X', u'x', 0}, "x"},
};

class WinKeys : public ::testing::TestWithParam<key_case> {};

TEST_P(WinKeys, MapsEventToDosBytes) {
  const key_case& c = GetParam();
  EXPECT_EQ(win_key_bytes(c.event), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Events, WinKeys, ::testing::ValuesIn(cases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The bytes of a key as the keyboard BIOS numbers it: -1 none, a byte below
// 0x100, or 0x100 and a scan code for 0 and that code.
std::string bios_bytes(int key) {
  if (key < 0) return "";
  if (key < 0x100) return std::string(1, static_cast<char>(key));
  return std::string(1, '\0') + static_cast<char>(key & 0xFF);
}

// Every key DOS gives codes of its own, alone and with Shift, Ctrl and Alt,
// against the keyboard BIOS's numbers. The events carry no character, so a
// key without a code of its own gives nothing; the grey keys are marked so,
// as Alt with a keypad key composes a character instead.
TEST(WinKeys, EveryKeyWithEachModifierGivesItsBiosCode) {
  constexpr int x = 0x100;
  struct bios_key {
    std::string name;
    std::uint16_t vk;
    int codes[4];  // alone, Shift, Ctrl, Alt
  };
  std::vector<bios_key> keys = {
      {"Esc", 0x1B, {27, 27, -1, x | 1}},
      {"Backspace", 0x08, {8, 8, 127, x | 14}},
      {"Tab", 0x09, {9, x | 15, x | 148, x | 165}},
      {"Enter", 0x0D, {13, 13, 10, x | 28}},
      {"Home", 0x24, {x | 71, x | 71, x | 119, x | 151}},
      {"Up", 0x26, {x | 72, x | 72, x | 141, x | 152}},
      {"PgUp", 0x21, {x | 73, x | 73, x | 132, x | 153}},
      {"Left", 0x25, {x | 75, x | 75, x | 115, x | 155}},
      {"Right", 0x27, {x | 77, x | 77, x | 116, x | 157}},
      {"End", 0x23, {x | 79, x | 79, x | 117, x | 159}},
      {"Down", 0x28, {x | 80, x | 80, x | 145, x | 154}},
      {"PgDn", 0x22, {x | 81, x | 81, x | 118, x | 161}},
      {"Ins", 0x2D, {x | 82, x | 82, x | 146, x | 162}},
      {"Del", 0x2E, {x | 83, x | 83, x | 147, x | 163}},
      {"F11", 0x7A, {x | 133, x | 135, x | 137, x | 139}},
      {"F12", 0x7B, {x | 134, x | 136, x | 138, x | 140}},
  };
  for (int k = 0; k < 10; ++k) {
    keys.push_back({"F" + std::to_string(k + 1),
                    static_cast<std::uint16_t>(0x70 + k),
                    {x | (59 + k), x | (84 + k), x | (94 + k), x | (104 + k)}});
  }
  const std::uint32_t modifiers[4] = {0, shift, ctrl, alt};
  const char* const modifier_names[4] = {"alone", "Shift", "Ctrl", "Alt"};
  for (const bios_key& key : keys) {
    for (int m = 0; m < 4; ++m) {
      SCOPED_TRACE(key.name + " " + modifier_names[m]);
      EXPECT_EQ(win_key_bytes(down(key.vk, 0, modifiers[m] | grey)), bios_bytes(key.codes[m]));
    }
  }
}

}  // namespace
