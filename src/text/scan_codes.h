// DOS scan codes of the keys that reach the program as 0 followed by a scan
// code: cursor and editing keys, function keys, Shift-Tab, Ctrl-@ and Alt
// with a letter or digit.
#pragma once

#include <array>

namespace scan {

constexpr int ctrl_at = 3;  // Ctrl-@ (and Ctrl-Space), sent by the terminal as NUL
constexpr int shift_tab = 15;
constexpr int f1 = 59;  // F1-F10 are 59-68
constexpr int f10 = 68;
constexpr int home = 71;
constexpr int up = 72;
constexpr int pgup = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int pgdn = 81;
constexpr int ins = 82;
constexpr int del = 83;
constexpr int f11 = 133;
constexpr int f12 = 134;

// With a modifier, as the keyboard BIOS gives them to a DOS program (the
// Windows console's key events bring the modifiers; a terminal does not).
// ESC, Backspace and Enter with Alt give the key's own scan code.
constexpr int alt_esc = 1;
constexpr int alt_backspace = 14;
constexpr int alt_enter = 28;
constexpr int ctrl_tab = 148;
constexpr int alt_tab = 165;
// F1-F10 with Shift, Ctrl or Alt: ten codes each from these on.
constexpr int shift_f1 = 84;
constexpr int ctrl_f1 = 94;
constexpr int alt_f1 = 104;
constexpr int shift_f11 = 135;
constexpr int shift_f12 = 136;
constexpr int ctrl_f11 = 137;
constexpr int ctrl_f12 = 138;
constexpr int alt_f11 = 139;
constexpr int alt_f12 = 140;
// The cursor and editing keys with Ctrl.
constexpr int ctrl_left = 115;
constexpr int ctrl_right = 116;
constexpr int ctrl_end = 117;
constexpr int ctrl_pgdn = 118;
constexpr int ctrl_home = 119;
constexpr int ctrl_pgup = 132;
constexpr int ctrl_up = 141;
constexpr int ctrl_down = 145;
constexpr int ctrl_ins = 146;
constexpr int ctrl_del = 147;
// The grey cursor and editing keys with Alt.
constexpr int alt_home = 151;
constexpr int alt_up = 152;
constexpr int alt_pgup = 153;
constexpr int alt_down = 154;
constexpr int alt_left = 155;
constexpr int alt_right = 157;
constexpr int alt_end = 159;
constexpr int alt_pgdn = 161;
constexpr int alt_ins = 162;
constexpr int alt_del = 163;

// Alt with a digit: Alt+1 ... Alt+9 are 120-128, Alt+0 is 129.
constexpr int alt_digit(char d) { return d == '0' ? 129 : 119 + (d - '0'); }

// The letters in the order of their scan codes: the keyboard's rows, left to
// right, each row starting at its own code.
constexpr const char* alt_letter_rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int alt_letter_row_start[] = {16, 30, 44};

// Alt with a letter (either case); 0 for anything else.
constexpr int alt_letter(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; alt_letter_rows[r][k] != '\0'; ++k) {
      if (alt_letter_rows[r][k] == c) return alt_letter_row_start[r] + k;
    }
  }
  return 0;
}

// Every scan code the decoder can give, for checks over all of them.
constexpr std::array<int, 60> all = {
    ctrl_at, shift_tab, 16,  17,  18,  19,  20,  21,  22,   23,  24,   25,   30,    31,  32,
    33,      34,        35,  36,  37,  38,  44,  45,  46,   47,  48,   49,   50,    59,  60,
    61,      62,        63,  64,  65,  66,  67,  68,  home, up,  pgup, left, right, end, down,
    pgdn,    ins,       del, f11, f12, 120, 121, 122, 123,  124, 125,  126,  127,   128, 129};

}  // namespace scan
