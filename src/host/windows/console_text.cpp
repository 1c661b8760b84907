#include "host/windows/console_text.h"

#include <windows.h>

#include <algorithm>

#include "host/windows/wide_text.h"

unsigned redirected_code_page() {
  // Without a console there is no output code page: the call answers 0.
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

std::string text_in_code_page(std::string_view utf8, unsigned code_page) {
  const std::wstring wide = wide_from_utf8(utf8);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // No flags: a character the code page lacks becomes the system's best
  // fit for it (Ł as L), else the code page's default character ('?');
  // UTF-8 takes no flags at all. A code page the system cannot write in
  // (none installed under that number) leaves the text in UTF-8 rather
  // than losing it.
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string(utf8);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

bool write_standard_text(unsigned long which, std::string_view utf8) {
  const HANDLE h = GetStdHandle(static_cast<DWORD>(which));
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring wide = wide_from_utf8(utf8);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD written = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 14));
      if (!WriteConsoleW(h, rest.data(), want, &written, nullptr) || written == 0) return false;
      rest.remove_prefix(written);
    }
    return true;
  }
  const std::string bytes = text_in_code_page(utf8, redirected_code_page());
  std::string_view rest = bytes;
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 20));
    if (!WriteFile(h, rest.data(), want, &written, nullptr) || written == 0) return false;
    rest.remove_prefix(written);
  }
  return true;
}
