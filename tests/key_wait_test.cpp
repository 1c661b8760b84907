// The wait for any key of tepa-pdf's own console window: which key events
// end it, as the console sends them.
#include "text/key_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

win_key_event key(bool down, std::uint16_t vk, char16_t ch = 0, std::uint32_t control = 0) {
  return {down, 1, vk, ch, control};
}

TEST(KeyWait, AKeyThatTypesEndsItAndAModifierAloneDoesNot) {
  constexpr std::uint32_t alt = win_ctrl::left_alt;
  struct row {
    const char* what;
    win_key_event e;
    bool ends;
  };
  const std::vector<row> rows = {
      {"a letter", key(true, 'A', u'a'), true},
      {"a capital", key(true, 'A', u'A', win_ctrl::shift), true},
      {"a blank", key(true, 0x20, u' '), true},
      {"Enter", key(true, win_vk::enter, u'\r'), true},
      {"Esc without a character", key(true, win_vk::escape), true},
      {"Esc", key(true, win_vk::escape, 0x1B), true},
      // Enter and Esc end it whatever is held, also where the console gives
      // no character and the key's code with those keys is none.
      {"Ctrl and Esc without a character", key(true, win_vk::escape, 0, win_ctrl::left_ctrl), true},
      {"AltGr and Enter without a character",
       key(true, win_vk::enter, 0, win_ctrl::right_alt | win_ctrl::left_ctrl), true},
      {"a cursor key", key(true, win_vk::down, 0, win_ctrl::enhanced), true},
      {"F1", key(true, win_vk::f1), true},
      {"AltGr and Q", key(true, 'Q', u'@', win_ctrl::right_alt | win_ctrl::left_ctrl), true},
      {"a character composed on the keypad", key(false, win_vk::menu, u'\xE4'), true},
      {"Shift alone", key(true, win_vk::shift, 0, win_ctrl::shift), false},
      {"Ctrl alone", key(true, win_vk::control, 0, win_ctrl::left_ctrl), false},
      {"Alt alone", key(true, win_vk::menu, 0, alt), false},
      {"Alt and Tab", key(true, win_vk::tab, u'\t', alt), false},
      {"Alt released", key(false, win_vk::menu), false},
      {"Caps Lock", key(true, 0x14), false},
      {"the Windows key", key(true, 0x5B, 0, win_ctrl::enhanced), false},
      {"a letter released", key(false, 'A', u'a'), false},
      {"Enter released", key(false, win_vk::enter, u'\r'), false},
  };
  for (const row& r : rows) EXPECT_EQ(ends_key_wait(r.e), r.ends) << r.what;
}

}  // namespace
