#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace {

constexpr unsigned char esc = 0x1B;

// DOS scan codes of the extended keys.
constexpr int scan_f1 = 59;  // F1-F10 are 59-68
constexpr int scan_home = 71;
constexpr int scan_up = 72;
constexpr int scan_pgup = 73;
constexpr int scan_left = 75;
constexpr int scan_right = 77;
constexpr int scan_end = 79;
constexpr int scan_down = 80;
constexpr int scan_pgdn = 81;
constexpr int scan_ins = 82;
constexpr int scan_del = 83;
constexpr int scan_f11 = 133;
constexpr int scan_f12 = 134;
// Ctrl-@ (and Ctrl-Space), which the terminal sends as NUL, is 0 then 3 on
// DOS; a bare 0 would read as the start of an extended key.
constexpr int scan_ctrl_at = 3;

// The scan code of a key given by the final byte of ESC [ or ESC O alone,
// the xterm way (a leading 1 and modifiers may stand before it); 0 if none.
int letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return scan_up;
    case 'B':
      return scan_down;
    case 'C':
      return scan_right;
    case 'D':
      return scan_left;
    case 'H':
      return scan_home;
    case 'F':
      return scan_end;
    case 'P':
      return scan_f1;
    case 'Q':
      return scan_f1 + 1;
    case 'R':
      return scan_f1 + 2;
    case 'S':
      return scan_f1 + 3;
    default:
      return 0;
  }
}

// The scan code of ESC [ n ~ (VT220 and rxvt numbering); 0 if none.
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan_home;
    case 2:
      return scan_ins;
    case 3:
      return scan_del;
    case 4:
    case 8:
      return scan_end;
    case 5:
      return scan_pgup;
    case 6:
      return scan_pgdn;
    case 23:
      return scan_f11;
    case 24:
      return scan_f12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return scan_f1 + (n - 11);      // F1-F5
  if (n >= 17 && n <= 21) return scan_f1 + 5 + (n - 17);  // F6-F10
  return 0;
}

}  // namespace

void key_decoder::add(unsigned char b) {
  switch (state_) {
    case state::ground:
      ground_byte(b);
      break;
    case state::escape:
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? state::csi : state::ss3;
        params_len_ = 0;
        overlong_ = false;
      } else {
        // ESC and a byte that starts no sequence: the ESC key, then that byte.
        out_.push_back(esc);
        state_ = state::ground;
        ground_byte(b);
      }
      break;
    case state::csi:
    case state::ss3:
      sequence_byte(b);
      break;
    case state::linux_fkey:
      state_ = state::ground;
      if (b >= 'A' && b <= 'E')
        extended(scan_f1 + (b - 'A'));
      else if (b < 0x40 || b > 0x7E)
        ground_byte(b);  // not part of the sequence
      break;
    case state::utf8:
      utf8_byte(b);
      break;
  }
}

void key_decoder::timeout() {
  // Only a lone ESC means something on its own; the rest of an unfinished
  // sequence or character is dropped.
  if (state_ == state::escape) out_.push_back(esc);
  state_ = state::ground;
}

int key_decoder::take() {
  if (out_.empty()) return -1;
  int k = out_.front();
  out_.pop_front();
  return k;
}

void key_decoder::ground_byte(unsigned char b) {
  if (b == esc) {
    state_ = state::escape;
  } else if (b == '\r' || b == '\n') {
    out_.push_back(13);
  } else if (b == 0x7F || b == 0x08) {
    out_.push_back(8);
  } else if (b == 0) {
    extended(scan_ctrl_at);
  } else if (b < 0x80) {
    out_.push_back(b);  // printable ASCII, Tab and the other control keys
  } else if (b >= 0xC2 && b <= 0xF4) {
    // The lead byte of a multi-byte UTF-8 character; 0x80-0xC1 and 0xF5-0xFF
    // never start one and are dropped.
    length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    more_ = length_ - 1;
    code_ = b & (0x7F >> length_);
    state_ = state::utf8;
  }
}

void key_decoder::sequence_byte(unsigned char b) {
  if (b >= 0x20 && b <= 0x3F) {
    // Parameter and intermediate bytes; past the limit only the final byte
    // is still awaited.
    if (params_len_ < max_params)
      params_[params_len_++] = static_cast<char>(b);
    else
      overlong_ = true;
  } else if (b >= 0x40 && b <= 0x7E) {
    bool csi = state_ == state::csi;
    state_ = state::ground;
    if (csi && b == '[' && params_len_ == 0)
      state_ = state::linux_fkey;  // ESC [ [ A-E
    else
      sequence_end(b);
  } else {
    // A byte that cannot be part of a sequence cancels it and counts on its
    // own; so ESC starts a new sequence and Enter is still Enter.
    state_ = state::ground;
    ground_byte(b);
  }
}

void key_decoder::sequence_end(unsigned char final_byte) {
  if (overlong_) return;
  // The first parameter, 0 when absent; private (<=>?) or intermediate bytes
  // mark reports and other sequences that are not keys.
  int first = 0;
  bool in_first = true;
  for (std::size_t k = 0; k < params_len_; ++k) {
    char c = params_[k];
    if (c < '0' || c > ';') return;
    if (c == ';') {
      in_first = false;
    } else if (in_first && c >= '0' && c <= '9' && first < 1000) {
      first = first * 10 + (c - '0');
    } else if (c == ':') {
      return;
    }
  }
  int scan = 0;
  if (final_byte == '~')
    scan = tilde_key(first);
  else if (first <= 1)
    scan = letter_key(final_byte);
  if (scan != 0) extended(scan);
}

void key_decoder::utf8_byte(unsigned char b) {
  if (b < 0x80 || b > 0xBF) {
    // The character broke off: drop it and take the byte on its own.
    state_ = state::ground;
    ground_byte(b);
    return;
  }
  code_ = (code_ << 6) | (b & 0x3F);
  if (--more_ > 0) return;
  state_ = state::ground;
  // Overlong forms, surrogates and values past Unicode are invalid.
  char32_t least = length_ == 2 ? 0x80 : length_ == 3 ? 0x800 : 0x10000;
  if (code_ < least || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) return;
  int k = cp437_from_unicode(code_);
  if (k >= 0x80) out_.push_back(k);
}

void key_decoder::extended(int scan) {
  out_.push_back(0);
  out_.push_back(scan);
}
