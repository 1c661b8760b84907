#include "host/windows/wide_text.h"

#include <windows.h>

#include "host/windows/win_path.h"
#include "text/cp437.h"

std::wstring wide_from_cp437(std::string_view text) { return wide_from_utf8(cp437_to_utf8(text)); }

std::string cp437_from_wide(std::wstring_view text, bool& complete) {
  complete = true;
  std::string out;
  out.reserve(text.size());
  for (wchar_t unit : text) {
    // A surrogate half is no character of its own: the code page has none.
    const int b = cp437_from_unicode(static_cast<char32_t>(unit));
    if (b < 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
      out += '?';
      complete = false;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string dos_spelling(const std::wstring& host) {
  bool complete = true;
  std::string dos = cp437_from_wide(host, complete);
  if (complete) return dos;
  // A full path is asked in its unlimited form, so that a folder at any depth
  // has its short form too; the answer comes in that form and goes back to
  // the usual one.
  const std::wstring asked = is_full(host) ? unlimited(full_path(host)) : host;
  const DWORD need = GetShortPathNameW(asked.c_str(), nullptr, 0);
  if (need == 0) return dos;
  std::wstring short_form(need, L'\0');
  const DWORD got = GetShortPathNameW(asked.c_str(), short_form.data(), need);
  if (got == 0 || got >= need) return dos;
  short_form.resize(got);
  return cp437_from_wide(limited(short_form), complete);
}

std::string utf8_from_wide(std::wstring_view text) {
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
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}
