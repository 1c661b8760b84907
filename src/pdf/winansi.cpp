#include "pdf/winansi.h"

#include <cstddef>
#include <utility>

namespace {

// Unicode of the codes 0x80 to 0x9F, where WinAnsiEncoding (and
// Windows-1252) differ from Latin-1; 0 where the code is empty.
constexpr char32_t above_80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code of Unicode character `c`: the character itself from U+00A0 to
// U+00FF, a blank for the C1 controls, its place in above_80, else '?'.
char code_of(char32_t c) {
  if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
  if (c >= 0x80 && c < 0xA0) return ' ';
  for (int k = 0; k < 32; k++)
    if (above_80[k] == c) return static_cast<char>(0x80 + k);
  return '?';
}

// The length (2 to 4) of the valid UTF-8 sequence at s[i], with its
// character in `c`; 0 when the bytes there are no such sequence (a lone or
// cut-off byte, an overlong form, a surrogate, a code beyond U+10FFFF).
std::size_t utf8_sequence(std::string_view s, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = byte(0);
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; k++) {
    const unsigned char follow = byte(k);
    if (follow < (k == 1 ? low : 0x80) || follow > (k == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (follow & 0x3F);
  }
  return n;
}

// Whether byte `c` is its own code: printable ASCII, or a tab.
bool stays(char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

}  // namespace

std::vector<std::string> winansi_lines(std::string_view file) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // whether `line` has begun: a line end or a byte since the last end
  for (std::size_t i = 0; i < file.size();) {
    const unsigned char b = static_cast<unsigned char>(file[i]);
    if (b == '\r' || b == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      i += b == '\r' && i + 1 < file.size() && file[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    open = true;
    // Printable ASCII and tabs, most of a month file, as they are.
    std::size_t end = i;
    while (end < file.size() && stays(file[end])) end++;
    if (end > i) {
      line.append(file, i, end - i);
      i = end;
      continue;
    }
    if (b < 0x80) {
      line += ' ';  // a control character other than the tab
      i++;
      continue;
    }
    char32_t c = 0;
    if (const std::size_t n = utf8_sequence(file, i, c)) {
      line += code_of(c);
      i += n;
      continue;
    }
    const bool empty_code = b < 0xA0 && above_80[b - 0x80] == 0;
    line += empty_code ? ' ' : static_cast<char>(b);
    i++;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

char32_t winansi_unicode(unsigned char code) {
  if (code >= 0x80 && code < 0xA0) {
    const char32_t c = above_80[code - 0x80];
    return c != 0 ? c : 0xFFFD;
  }
  if (code < 0x20 || code == 0x7F) return 0xFFFD;
  return code;
}
