#include "text/win_keys.h"

#include <array>
#include <string_view>

#include "text/cp437.h"

namespace {

// A DOS key in the table: a byte 0-255, an extended key (0, then its scan
// code), or none, where the event's own character counts.
constexpr int none = -1;
constexpr int ext(int scan) { return 0x100 | scan; }

struct key_row {
  std::uint16_t vk;
  int alone, shift, ctrl, alt;
};

// The keys DOS gives codes of their own, as its keyboard BIOS numbers them.
constexpr key_row special_keys[] = {
    // clang-format off
    {win_vk::escape, 27,       27,       none,     ext(1)},
    {win_vk::back,   8,        8,        127,      ext(14)},
    {win_vk::tab,    9,        ext(15),  ext(148), ext(165)},
    {win_vk::enter,  13,       13,       10,       ext(28)},
    {win_vk::home,   ext(71),  ext(71),  ext(119), ext(151)},
    {win_vk::up,     ext(72),  ext(72),  ext(141), ext(152)},
    {win_vk::prior,  ext(73),  ext(73),  ext(132), ext(153)},
    {win_vk::left,   ext(75),  ext(75),  ext(115), ext(155)},
    {win_vk::right,  ext(77),  ext(77),  ext(116), ext(157)},
    {win_vk::end,    ext(79),  ext(79),  ext(117), ext(159)},
    {win_vk::down,   ext(80),  ext(80),  ext(145), ext(154)},
    {win_vk::next,   ext(81),  ext(81),  ext(118), ext(161)},
    {win_vk::insert, ext(82),  ext(82),  ext(146), ext(162)},
    {win_vk::del,    ext(83),  ext(83),  ext(147), ext(163)},
    {win_vk::f1 + 10, ext(133), ext(135), ext(137), ext(139)},  // F11
    {win_vk::f1 + 11, ext(134), ext(136), ext(138), ext(140)},  // F12
    // clang-format on
};

// F1-F10: 59-68 alone, then Shift, Ctrl and Alt in blocks of ten.
constexpr int scan_f1 = 59, scan_shift_f1 = 84, scan_ctrl_f1 = 94, scan_alt_f1 = 104;

// Alt with a letter: the scan code of the letter's key, by keyboard row.
constexpr struct {
  std::string_view letters;
  int first_scan;
} letter_rows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
// Alt with a digit: Alt+1 to Alt+9 are 120-128, Alt+0 is 129.
constexpr int scan_alt_1 = 120, scan_alt_0 = 129;

enum class mods { alone, shift, ctrl, alt, alt_gr };

mods modifiers(std::uint32_t control) {
  const bool alt = (control & (win_ctrl::left_alt | win_ctrl::right_alt)) != 0;
  const bool ctrl = (control & (win_ctrl::left_ctrl | win_ctrl::right_ctrl)) != 0;
  if (alt && ctrl) return mods::alt_gr;
  if (alt) return mods::alt;
  if (ctrl) return mods::ctrl;
  if ((control & win_ctrl::shift) != 0) return mods::shift;
  return mods::alone;
}

int pick(const key_row& r, mods m) {
  switch (m) {
    case mods::alone:
      return r.alone;
    case mods::shift:
      return r.shift;
    case mods::ctrl:
      return r.ctrl;
    case mods::alt:
      return r.alt;
    case mods::alt_gr:
      break;
  }
  return none;
}

// The table's key for the event, or none.
int table_key(std::uint16_t vk, mods m) {
  for (const key_row& r : special_keys) {
    if (r.vk == vk) return pick(r, m);
  }
  if (vk >= win_vk::f1 && vk < win_vk::f1 + 10) {
    const int k = vk - win_vk::f1;
    switch (m) {
      case mods::alone:
        return ext(scan_f1 + k);
      case mods::shift:
        return ext(scan_shift_f1 + k);
      case mods::ctrl:
        return ext(scan_ctrl_f1 + k);
      case mods::alt:
        return ext(scan_alt_f1 + k);
      case mods::alt_gr:
        return none;
    }
  }
  if (m != mods::alt) return none;
  if (vk >= 'A' && vk <= 'Z') {
    for (const auto& row : letter_rows) {
      const auto at = row.letters.find(static_cast<char>(vk));
      if (at != std::string_view::npos) return ext(row.first_scan + static_cast<int>(at));
    }
  }
  if (vk == '0') return ext(scan_alt_0);
  if (vk >= '1' && vk <= '9') return ext(scan_alt_1 + (vk - '1'));
  return none;
}

// Alt held with a keypad key: the console composes a character from the
// digits typed and hands it over when Alt is released.
bool alt_keypad(const win_key_event& e) {
  if ((e.control & win_ctrl::enhanced) != 0) return false;
  if (e.vk >= win_vk::numpad0 && e.vk <= win_vk::numpad0 + 9) return true;
  switch (e.vk) {
    case win_vk::home:
    case win_vk::up:
    case win_vk::prior:
    case win_vk::left:
    case win_vk::clear:
    case win_vk::right:
    case win_vk::end:
    case win_vk::down:
    case win_vk::next:
    case win_vk::insert:
      return true;
    default:
      return false;
  }
}

// The character's CP437 byte as a table key, or none.
int character(char16_t ch) {
  if (ch == 0) return none;
  const int b = cp437_from_unicode(ch);
  return b >= 0 ? b : none;
}

void append(std::string& out, int key) {
  if (key >= 0x100) out += '\0';
  out += static_cast<char>(key & 0xFF);
}

}  // namespace

std::string win_key_bytes(const win_key_event& e) {
  std::string out;
  if (!e.key_down) {
    if (e.vk == win_vk::menu) {
      const int k = character(e.ch);
      if (k != none) append(out, k);
    }
    return out;
  }
  const mods m = modifiers(e.control);
  if (m == mods::alt && alt_keypad(e)) return out;
  int key = table_key(e.vk, m);
  if (key == none) key = character(e.ch);
  if (key == none) return out;
  const int times = e.repeat == 0 ? 1 : e.repeat;
  for (int k = 0; k < times; ++k) append(out, key);
  return out;
}
