// How DOS spells paths: '\' and '/' both separate, and names compare without
// regard to letter case: a to z, and the letters beyond ASCII that code page
// 437 has in both cases (ä Ä, ö Ö, ü Ü, é É, å Å, æ Æ, ç Ç, ñ Ñ). Every other
// byte, a letter without an upper-case form in the code page among them (á,
// ß, ÿ), compares as it is. Pure helpers for the program's path search and
// for the host's DOS view alike.
#pragma once

#include <string>
#include <string_view>

inline bool dos_separator(char ch) { return ch == '\\' || ch == '/'; }

// The letters beyond ASCII that code page 437 has in both cases: each
// lower-case byte and the byte of its upper-case form.
struct dos_letter_pair {
  unsigned char lower, upper;
};
inline constexpr dos_letter_pair dos_letter_pairs[] = {
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x87, 0x80},  // ç Ç
    {0xA4, 0xA5},  // ñ Ñ
};

// The upper-case form of one code page 437 byte, as DOS upper-cased file
// names: a to z become A to Z, and a lower-case letter of dos_letter_pairs
// its upper-case form. Every other byte stays.
inline char dos_upper(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - ('a' - 'A'));
  for (const dos_letter_pair& pair : dos_letter_pairs) {
    if (static_cast<unsigned char>(ch) == pair.lower) return static_cast<char>(pair.upper);
  }
  return ch;
}

// `text` with every byte upper-cased by dos_upper.
inline std::string dos_upper(std::string text) {
  for (char& ch : text) ch = dos_upper(ch);
  return text;
}

// Whether `a` and `b` are the same name as DOS sees it: of one length, and
// equal byte for byte once both are upper-cased by dos_upper.
inline bool dos_same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); k++) {
    if (dos_upper(a[k]) != dos_upper(b[k])) return false;
  }
  return true;
}
