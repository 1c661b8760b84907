#include "text/key_decoder.h"

#include <cerrno>
#include <cstdlib>

#include "text/cp437.h"
#include "text/scan_codes.h"

namespace {

constexpr unsigned char esc = 0x1B;

// The scan code of a key given by the final byte of ESC [ or ESC O alone,
// the xterm way (a leading 1 and modifiers may stand before it); 0 if none.
int letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return scan::up;
    case 'B':
      return scan::down;
    case 'C':
      return scan::right;
    case 'D':
      return scan::left;
    case 'H':
      return scan::home;
    case 'F':
      return scan::end;
    case 'P':
      return scan::f1;
    case 'Q':
      return scan::f1 + 1;
    case 'R':
      return scan::f1 + 2;
    case 'S':
      return scan::f1 + 3;
    case 'Z':
      return scan::shift_tab;  // CSI Z, back tab
    default:
      return 0;
  }
}

// The character of a keypad key in application mode, ESC O and a final byte
// from the SS3 keypad range; 0 if the byte names no keypad key.
int keypad_char(unsigned char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return '0' + (final_byte - 'p');
  switch (final_byte) {
    case 'M':
      return 13;  // keypad Enter
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'X':
      return '=';
    case 'I':
      return 9;  // keypad Tab
    default:
      return 0;
  }
}

// Whether b is an ASCII letter or digit.
bool is_alnum(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// The scan code of ESC [ n ~ (VT220 and rxvt numbering); 0 if none.
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::home;
    case 2:
      return scan::ins;
    case 3:
      return scan::del;
    case 4:
    case 8:
      return scan::end;
    case 5:
      return scan::pgup;
    case 6:
      return scan::pgdn;
    case 23:
      return scan::f11;
    case 24:
      return scan::f12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return scan::f1 + (n - 11);      // F1-F5
  if (n >= 17 && n <= 21) return scan::f1 + 5 + (n - 17);  // F6-F10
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
      } else if (is_alnum(b)) {
        // ESC and at once a letter or digit: the terminal's form of Alt with
        // that key.
        state_ = state::ground;
        extended(b <= '9' ? scan::alt_digit(static_cast<char>(b))
                          : scan::alt_letter(static_cast<char>(b)));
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
        extended(scan::f1 + (b - 'A'));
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

// A byte between keys: a key of its own (Enter, Backspace, Ctrl-@, ASCII),
// or the start of an escape sequence or of a UTF-8 character. A byte that
// starts nothing (a stray continuation byte) is dropped.
void key_decoder::ground_byte(unsigned char b) {
  if (b == esc) {
    state_ = state::escape;
  } else if (b == '\r' || b == '\n') {
    out_.push_back(13);
  } else if (b == 0x7F || b == 0x08) {
    out_.push_back(8);
  } else if (b == 0) {
    extended(scan::ctrl_at);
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

// A byte inside ESC [ or ESC O: kept as a parameter, or the final byte that
// ends the sequence, or a byte that breaks it off and counts on its own.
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
      sequence_end(b, csi);
  } else {
    // A byte that cannot be part of a sequence cancels it and counts on its
    // own; so ESC starts a new sequence and Enter is still Enter.
    state_ = state::ground;
    ground_byte(b);
  }
}

// A whole sequence with its final byte (csi: ESC [, else ESC O): its key,
// if it names one; nothing for an unknown or overlong sequence.
void key_decoder::sequence_end(unsigned char final_byte, bool csi) {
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
  if (!csi && params_len_ == 0) {
    // ESC O and a keypad byte: the keypad in application mode gives the
    // character it gives in numeric mode.
    if (int k = keypad_char(final_byte)) {
      out_.push_back(k);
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

// A byte inside a UTF-8 character: a continuation byte adds to it and the
// last one gives its CP437 byte (none for an invalid character or one the
// code page lacks); any other byte breaks it off and counts on its own.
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

// An extended key: 0, then its scan code.
void key_decoder::extended(int scan) {
  out_.push_back(0);
  out_.push_back(scan);
}

int escape_delay_from(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return default_escape_delay_ms;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(escdelay, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || v > 60000) return default_escape_delay_ms;
  return static_cast<int>(v);
}
