/*
 * Builds the CMap that leads the font's one-byte codes back to Unicode, so that a reader can
 * search and copy the text.
 */
#include "pdf/unicode_map.h"

#include "pdf/winansi.h"

namespace {

// `value` in `digits` hexadecimal digits between angle brackets.
void append_hex(std::string& out, unsigned value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  out += '<';
  // The highest digit comes first: 0x20AC in 4 digits is taken at shifts 12, 8, 4 and 0 and gives
  // <20AC>.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
  out += '>';
}

}  // namespace

std::string to_unicode_cmap() {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // Printable ASCII and Latin-1 are Unicode's own codes: two ranges.
  out += "2 beginbfrange\n<20> <7E> <0020>\n<A0> <FF> <00A0>\nendbfrange\n";
  // Gathered apart, as the number of entries must stand in front of them; at most 32 codes stay
  // within the 100 a CMap block may hold.
  std::string chars;
  int count = 0;
  for (unsigned code = 0x80; code < 0xA0; code++) {
    const char32_t c = winansi_unicode(static_cast<unsigned char>(code));
    // U+FFFD marks a code without a character, which gets no entry.
    if (c == 0xFFFD) continue;
    append_hex(chars, code, 2);
    chars += ' ';
    append_hex(chars, static_cast<unsigned>(c), 4);
    chars += '\n';
    count++;
  }
  out += std::to_string(count) + " beginbfchar\n" + chars + "endbfchar\n";
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}
