/*
 * Turns text that opens with a byte-order mark into plain UTF-8 in place. The mark picks the path:
 * a UTF-8 mark is cut off, while a UTF-16 mark is skipped and the rest decoded unit by unit,
 * surrogate pairs joined, into a new string that replaces the text. Without a mark nothing
 * changes.
 */
#include "pdf/unicode_text.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr char32_t replacement = 0xFFFD;

// Appends `c` to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The UTF-16 code units of `bytes` (after the mark), in the order
// `big_endian` tells, as UTF-8.
std::string utf8_from_utf16(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t k) {
    const auto hi = static_cast<unsigned char>(bytes[big_endian ? k : k + 1]);
    const auto lo = static_cast<unsigned char>(bytes[big_endian ? k + 1 : k]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  // An odd last byte is left out of the loop: 7 bytes give whole = 6, three units, and the seventh
  // becomes U+FFFD afterwards.
  const std::size_t whole = bytes.size() / 2 * 2;
  for (std::size_t k = 0; k < whole; k += 2) {
    const char32_t u = unit(k);
    // The bound makes sure that a complete second unit follows. D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && k + 2 < whole) {
      const char32_t next = unit(k + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        k += 2;
        continue;
      }
    }
    // Only this one unit is replaced; the unit after it is read afresh.
    append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? replacement : u);
  }
  if (whole < bytes.size()) append_utf8(out, replacement);
  return out;
}

}  // namespace

bool from_marked_unicode(std::string& text) {
  const std::string_view bytes = text;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);
    return true;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    text = utf8_from_utf16(bytes.substr(2), bytes[0] == '\xFE');
    return true;
  }
  return false;
}
