// How DOS spells paths: '\' and '/' both separate, and names compare without
// regard to the letter case of a to z (other bytes, code page 437 letters
// among them, compare as they are). Pure helpers for the program's path
// search and for the host's DOS view alike.
#pragma once

#include <string>
#include <string_view>

inline bool dos_separator(char ch) { return ch == '\\' || ch == '/'; }

// Letters a to z in upper case; every other byte stays.
inline char dos_upper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - ('a' - 'A')) : ch;
}

inline std::string dos_upper(std::string text) {
  for (char& ch : text) ch = dos_upper(ch);
  return text;
}

// The same name as DOS sees it: equal but for the case of a to z.
inline bool dos_same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); k++) {
    if (dos_upper(a[k]) != dos_upper(b[k])) return false;
  }
  return true;
}
