#include "pdf/winansi.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Unicode of the codes 0x80 to 0x9F, where WinAnsiEncoding (and
// Windows-1252) differ from Latin-1; 0 where the code is empty.
constexpr char32_t oberhalb_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code of a Unicode character: the character itself from U+00A0 to
// U+00FF, a blank for the C1 controls, '?' for what the encoding lacks.
char code_von(char32_t c) {
  if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
  if (c >= 0x80 && c < 0xA0) return ' ';
  for (int k = 0; k < 32; k++)
    if (oberhalb_80[k] == c) return static_cast<char>(0x80 + k);
  return '?';
}

// The length of the valid UTF-8 sequence at s[i] (2 to 4) and its character
// in `c`; 0 when the bytes there are no such sequence.
std::size_t utf8_folge(std::string_view s, std::size_t i, char32_t& c) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char l = b(0);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (l >= 0xC2 && l <= 0xDF) {
    n = 2;
    c = l & 0x1F;
  } else if (l >= 0xE0 && l <= 0xEF) {
    n = 3;
    c = l & 0x0F;
    if (l == 0xE0) lo = 0xA0;  // no overlong form
    if (l == 0xED) hi = 0x9F;  // no surrogate
  } else if (l >= 0xF0 && l <= 0xF4) {
    n = 4;
    c = l & 0x07;
    if (l == 0xF0) lo = 0x90;
    if (l == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; k++) {
    const unsigned char f = b(k);
    if (f < (k == 1 ? lo : 0x80) || f > (k == 1 ? hi : 0xBF)) return 0;
    c = (c << 6) | (f & 0x3F);
  }
  return n;
}

bool schlicht(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// The end of the run of printable ASCII from s[i]; `klammern` becomes true
// where the bytes looked at hold ( ) or \\ (some beyond the run may count).
std::size_t schlicht_bis(std::string_view s, std::size_t i, bool& klammern) {
#if defined(__SSE2__)
  // Sixteen bytes at a time; compared as signed, the bytes from 0x80 on lie
  // below 0x20 too.
  const __m128i leer = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
  const __m128i auf = _mm_set1_epi8('('), zu = _mm_set1_epi8(')'), rueck = _mm_set1_epi8('\\');
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i sonder = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, auf), _mm_cmpeq_epi8(b, zu)),
                                        _mm_cmpeq_epi8(b, rueck));
    klammern = klammern || _mm_movemask_epi8(sonder) != 0;
    const int anders =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(b, leer), _mm_cmpeq_epi8(b, del)));
    if (anders != 0)
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(anders)));
  }
#else
  // Eight bytes at a time: a word holds only such bytes when none has its
  // top bit, none lies below 0x20 and none is 0x7F. Whether ( ) or \\ occur
  // is not looked for: they may.
  klammern = true;
  constexpr std::uint64_t eins = 0x0101010101010101, hoch = 0x8080808080808080;
  while (i + 8 <= s.size()) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    const std::uint64_t unter_20 = (w - 0x20 * eins) & ~w;
    const std::uint64_t del = w ^ (0x7F * eins);
    if (((w | unter_20 | ((del - eins) & ~del)) & hoch) != 0) break;
    i += 8;
  }
#endif
  for (; i < s.size() && schlicht(static_cast<unsigned char>(s[i])); i++)
    klammern = klammern || s[i] == '(' || s[i] == ')' || s[i] == '\\';
  return i;
}

bool zeilenende(char c) { return c == '\r' || c == '\n'; }

// The rest of a line from s[i] on, converted, onto `z`; where the line ends.
std::size_t umsetzen(std::string_view s, std::size_t i, std::string& z, bool& klammern) {
  while (i < s.size()) {
    // Printable ASCII as it is.
    const std::size_t j = schlicht_bis(s, i, klammern);
    z.append(s.data() + i, j - i);
    if ((i = j) == s.size()) break;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (zeilenende(static_cast<char>(b))) break;
      z += b == '\t' ? '\t' : ' ';
      i++;
      continue;
    }
    char32_t c = 0;
    if (const std::size_t n = utf8_folge(s, i, c)) {
      z += code_von(c);
      i += n;
      continue;
    }
    const bool leer = b < 0xA0 && oberhalb_80[b - 0x80] == 0;
    z += leer ? ' ' : static_cast<char>(b);
    i++;
  }
  return i;
}

}  // namespace

void zeilen_winansi(std::string_view datei, textzeilen& z) {
  if (datei.substr(0, 3) == "\xEF\xBB\xBF") datei.remove_prefix(3);
  z.zeilen.clear();
  z.umgesetzt.clear();
  z.klammern = false;
  std::size_t anfang = 0;
  while (anfang < datei.size()) {
    // A line of printable ASCII and tabs stays where it is.
    std::size_t ende = schlicht_bis(datei, anfang, z.klammern);
    while (ende < datei.size() && datei[ende] == '\t')
      ende = schlicht_bis(datei, ende + 1, z.klammern);
    if (ende == datei.size() || zeilenende(datei[ende])) {
      z.zeilen.push_back(datei.substr(anfang, ende - anfang));
    } else {
      // Each byte read gives at most one byte converted: with this room the
      // views into it stay valid while it fills.
      if (z.umgesetzt.empty()) z.umgesetzt.reserve(datei.size());
      const std::size_t von = z.umgesetzt.size();
      z.umgesetzt.append(datei.data() + anfang, ende - anfang);
      ende = umsetzen(datei, ende, z.umgesetzt, z.klammern);
      z.zeilen.push_back(std::string_view(z.umgesetzt).substr(von));
    }
    if (ende == datei.size()) break;
    anfang = ende + 1;
    if (datei[ende] == '\r' && anfang < datei.size() && datei[anfang] == '\n') anfang++;
  }
}

char32_t winansi_unicode(unsigned char code) {
  if (code >= 0x80 && code < 0xA0) {
    const char32_t c = oberhalb_80[code - 0x80];
    return c != 0 ? c : 0xFFFD;
  }
  if (code < 0x20 || code == 0x7F) return 0xFFFD;
  return code;
}
