/*
 * Converts text between UTF-16 and either UTF-8 or code page 437; CP437 input goes through UTF-8
 * first, while CP437 output is mapped one UTF-16 unit at a time.
 */
#include "host/windows/wide_text.h"

#include <windows.h>

#include "text/cp437.h"

std::wstring wide_from_cp437(std::string_view text) { return wide_from_utf8(cp437_to_utf8(text)); }

std::string cp437_from_wide(std::wstring_view text, bool& complete) {
  complete = true;
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); k++) {
    const wchar_t unit = text[k];
    // A surrogate half is no character of its own: the code page has none,
    // and a pair of them is one character, one '?'.
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    const int b = surrogate ? -1 : cp437_from_unicode(static_cast<char32_t>(unit));
    if (b >= 0) {
      out += static_cast<char>(b);
      continue;
    }
    out += '?';
    complete = false;
    // For D83D DE00 the first half has written the '?' and k steps over DE00; the size test keeps
    // a half at the very end from reading past the text.
    if (unit <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF)
      k++;
  }
  return out;
}

std::string utf8_from_wide(std::wstring_view text) {
  // The system call fails on a length of 0, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures: n counts UTF-16 units without a terminator, so a four-byte
  // character gives 2.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}
