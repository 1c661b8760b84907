/*
 * Formats numbers, lengths and strings as PDF text with integer arithmetic and std::to_chars, so
 * no locale can change a digit or decimal point.
 */
#include "pdf/pdf_syntax.h"

#include <charconv>

#include "pdf/winansi.h"

void append_number(std::string& out, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void append_points(std::string& out, int thousandths) {
  long long t = thousandths;
  // The sign is written by itself, as -500 / 1000 is 0 and would lose it; the wider type lets even
  // the lowest int be negated.
  if (t < 0) {
    out += '-';
    t = -t;
  }
  append_number(out, t / 1000);
  int rest = static_cast<int>(t % 1000);
  if (rest == 0) return;
  out += '.';
  // 842005 leaves 5 and gives "005"; 16100 leaves 100 and stops after "1".
  for (int place = 100; rest != 0; place /= 10) {
    out += static_cast<char>('0' + rest / place);
    rest %= place;
  }
}

void append_string(std::string& out, std::string_view s) {
  out += '(';
  // The text between two characters to escape goes in one piece.
  std::size_t from = 0;
  for (std::size_t k = 0; k < s.size(); k++) {
    if (s[k] != '(' && s[k] != ')' && s[k] != '\\') continue;
    out.append(s, from, k - from);
    out += '\\';
    // The escaped character itself opens the next piece: "a(b" goes out as "a", a backslash, then
    // "(b".
    from = k;
  }
  out.append(s, from);
  out += ')';
}

void append_text_string(std::string& out, std::string_view s) {
  bool ascii = true;
  for (const char c : s) ascii = ascii && c >= 0x20 && c < 0x7F;
  if (ascii) {
    append_string(out, s);
    return;
  }
  static const char hex[] = "0123456789ABCDEF";
  out += "<FEFF";
  for (const char c : s) {
    // Every character of the encoding lies below U+10000: one UTF-16 unit.
    const auto unit = static_cast<unsigned>(winansi_unicode(static_cast<unsigned char>(c)));
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
  }
  out += '>';
}
