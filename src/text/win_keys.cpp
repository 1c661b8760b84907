#include "text/win_keys.h"

#include "text/cp437.h"
#include "text/scan_codes.h"

namespace {

// A DOS key in the table: a byte 0-255, an extended key (0, then its scan
// code), or none, where the event's own character counts.
constexpr int none = -1;
constexpr int ext(int code) { return 0x100 | code; }

// One key of the table: its virtual-key code, then what it gives alone,
// with Shift, with Ctrl and with Alt.
struct key_row {
  std::uint16_t vk;
  int alone, shift, ctrl, alt;
};

// The keys DOS gives codes of their own, as its keyboard BIOS numbers them.
constexpr key_row special_keys[] = {
    {win_vk::escape, 27, 27, none, ext(scan::alt_esc)},
    {win_vk::back, 8, 8, 127, ext(scan::alt_backspace)},
    {win_vk::tab, 9, ext(scan::shift_tab), ext(scan::ctrl_tab), ext(scan::alt_tab)},
    {win_vk::enter, 13, 13, 10, ext(scan::alt_enter)},
    {win_vk::home, ext(scan::home), ext(scan::home), ext(scan::ctrl_home), ext(scan::alt_home)},
    {win_vk::up, ext(scan::up), ext(scan::up), ext(scan::ctrl_up), ext(scan::alt_up)},
    {win_vk::prior, ext(scan::pgup), ext(scan::pgup), ext(scan::ctrl_pgup), ext(scan::alt_pgup)},
    {win_vk::left, ext(scan::left), ext(scan::left), ext(scan::ctrl_left), ext(scan::alt_left)},
    {win_vk::right, ext(scan::right), ext(scan::right), ext(scan::ctrl_right),
     ext(scan::alt_right)},
    {win_vk::end, ext(scan::end), ext(scan::end), ext(scan::ctrl_end), ext(scan::alt_end)},
    {win_vk::down, ext(scan::down), ext(scan::down), ext(scan::ctrl_down), ext(scan::alt_down)},
    {win_vk::next, ext(scan::pgdn), ext(scan::pgdn), ext(scan::ctrl_pgdn), ext(scan::alt_pgdn)},
    {win_vk::insert, ext(scan::ins), ext(scan::ins), ext(scan::ctrl_ins), ext(scan::alt_ins)},
    {win_vk::del, ext(scan::del), ext(scan::del), ext(scan::ctrl_del), ext(scan::alt_del)},
    {win_vk::f1 + 10, ext(scan::f11), ext(scan::shift_f11), ext(scan::ctrl_f11),
     ext(scan::alt_f11)},
    {win_vk::f1 + 11, ext(scan::f12), ext(scan::shift_f12), ext(scan::ctrl_f12),
     ext(scan::alt_f12)},
};

// The modifiers that choose a key's code; Ctrl and Alt together are AltGr,
// which types the key's character.
enum class mods { alone, shift, ctrl, alt, alt_gr };

// The modifiers held, from the event's control-key state.
mods modifiers(std::uint32_t control) {
  const bool alt = (control & (win_ctrl::left_alt | win_ctrl::right_alt)) != 0;
  const bool ctrl = (control & (win_ctrl::left_ctrl | win_ctrl::right_ctrl)) != 0;
  if (alt && ctrl) return mods::alt_gr;
  if (alt) return mods::alt;
  if (ctrl) return mods::ctrl;
  if ((control & win_ctrl::shift) != 0) return mods::shift;
  return mods::alone;
}

// What the table's key gives with the modifiers; none for AltGr.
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

// The DOS key of a key DOS gives a code of its own (the table, F1-F10,
// Alt with a letter or digit) with these modifiers, or none when the
// event's character counts instead.
int table_key(std::uint16_t vk, mods m) {
  for (const key_row& r : special_keys) {
    if (r.vk == vk) return pick(r, m);
  }
  if (vk >= win_vk::f1 && vk < win_vk::f1 + 10) {
    const int k = vk - win_vk::f1;
    switch (m) {
      case mods::alone:
        return ext(scan::f1 + k);
      case mods::shift:
        return ext(scan::shift_f1 + k);
      case mods::ctrl:
        return ext(scan::ctrl_f1 + k);
      case mods::alt:
        return ext(scan::alt_f1 + k);
      case mods::alt_gr:
        return none;
    }
  }
  // Alt with a letter or digit: the virtual-key code of those keys is the
  // upper-case letter or the digit.
  if (m != mods::alt) return none;
  if (vk >= 'A' && vk <= 'Z') return ext(scan::alt_letter(static_cast<char>(vk)));
  if (vk >= '0' && vk <= '9') return ext(scan::alt_digit(static_cast<char>(vk)));
  return none;
}

// Whether the event is a keypad key with Alt held: the console composes a
// character from the digits typed and hands it over when Alt is released,
// so the key itself gives nothing.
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

// Appends a table key: a byte, or 0 and a scan code.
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
