#include "pdf/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t fenster = 32768;  // how far back a repeat may lie
constexpr int kuerzeste = 3, laengste = 258;
constexpr int hash_bits = 10;
constexpr int suche = 8;          // earlier places tried for a repeat
constexpr std::size_t gut = 128;  // a repeat this long is taken at once

// How many bytes from a and b agree, up to n; sixteen at a time where the
// processor has SSE2, else eight at a time where the bytes of a word lie
// lowest first.
std::size_t gleich(const char* a, const char* b, std::size_t n) {
  std::size_t l = 0;
#if defined(__SSE2__)
  for (; l + 16 <= n; l += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + l));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + l));
    const unsigned anders =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
    if (anders != 0) return l + static_cast<std::size_t>(std::countr_zero(anders));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; l + 8 <= n; l += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + l, 8);
      std::memcpy(&y, b + l, 8);
      if (x != y) return l + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
    }
  }
  while (l < n && a[l] == b[l]) l++;
  return l;
}

// The bits of the stream, first bit the lowest of each byte, into room
// made for them beforehand.
struct bits {
  char* out;
  std::uint64_t puffer = 0;
  int anzahl = 0;

  // At most 32 bits at a time; whole bytes leave once 32 have gathered.
  void schreiben(std::uint32_t wert, int n) {
    puffer |= static_cast<std::uint64_t>(wert) << anzahl;
    anzahl += n;
    if (anzahl >= 32) {
      if constexpr (std::endian::native == std::endian::little) {
        const auto vier = static_cast<std::uint32_t>(puffer);
        std::memcpy(out, &vier, 4);
        out += 4;
      } else {
        for (int k = 0; k < 4; k++) *out++ = static_cast<char>(puffer >> (8 * k));
      }
      puffer >>= 32;
      anzahl -= 32;
    }
  }
  void ende() {
    for (; anzahl > 0; anzahl -= 8) {
      *out++ = static_cast<char>(puffer & 0xFF);
      puffer >>= 8;
    }
    anzahl = 0;
  }
};

// A code as it goes into the stream: a Huffman code goes highest bit first,
// so its bits stand reversed.
struct code {
  std::uint16_t bits;
  std::uint8_t laenge;
};

constexpr code umgekehrt(unsigned c, int n) {
  unsigned r = 0;
  for (int k = 0; k < n; k++) r |= ((c >> k) & 1u) << (n - 1 - k);
  return {static_cast<std::uint16_t>(r), static_cast<std::uint8_t>(n)};
}

// The fixed codes of the literal bytes and the length symbols (256 ends the
// block), and of the distance codes.
constexpr auto feste_codes = [] {
  std::array<code, 288> c{};
  for (unsigned s = 0; s < 288; s++) {
    if (s < 144) {
      c[s] = umgekehrt(0x30 + s, 8);
    } else if (s < 256) {
      c[s] = umgekehrt(0x190 + s - 144, 9);
    } else if (s < 280) {
      c[s] = umgekehrt(s - 256, 7);
    } else {
      c[s] = umgekehrt(0xC0 + s - 280, 8);
    }
  }
  return c;
}();
constexpr auto abstand_codes = [] {
  std::array<code, 30> c{};
  for (unsigned s = 0; s < 30; s++) c[s] = umgekehrt(s, 5);
  return c;
}();

void symbol(bits& b, unsigned s) { b.schreiben(feste_codes[s].bits, feste_codes[s].laenge); }

constexpr int laenge_basis[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int laenge_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int abstand_basis[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int abstand_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The length code of each length from 3 to 258.
constexpr auto laenge_code = [] {
  std::array<std::uint8_t, laengste + 1> c{};
  for (int l = kuerzeste, k = 0; l <= laengste; l++) {
    while (k < 28 && laenge_basis[k + 1] <= l) k++;
    c[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(k);
  }
  return c;
}();
// The distance code of the distances 1 to 256 by distance - 1, and of the
// longer ones by (distance - 1) / 128, from 256 on: within each of the
// longer codes the distances share their bits above the seventh.
constexpr auto abstand_code = [] {
  std::array<std::uint8_t, 512> c{};
  for (int a = 1, k = 0; a <= 32768; a++) {
    while (k < 29 && abstand_basis[k + 1] <= a) k++;
    c[static_cast<std::size_t>(a <= 256 ? a - 1 : 256 + ((a - 1) >> 7))] =
        static_cast<std::uint8_t>(k);
  }
  return c;
}();

void wiederholung(bits& b, int laenge, int abstand) {
  const int l = laenge_code[static_cast<std::size_t>(laenge)];
  symbol(b, static_cast<unsigned>(257 + l));
  b.schreiben(static_cast<std::uint32_t>(laenge - laenge_basis[l]), laenge_extra[l]);
  const int a = abstand_code[static_cast<std::size_t>(abstand <= 256 ? abstand - 1
                                                                     : 256 + ((abstand - 1) >> 7))];
  b.schreiben(abstand_codes[static_cast<std::size_t>(a)].bits, 5);
  b.schreiben(static_cast<std::uint32_t>(abstand - abstand_basis[a]), abstand_extra[a]);
}

std::uint32_t adler32(std::string_view d) {
  const auto* p = reinterpret_cast<const unsigned char*>(d.data());
  std::uint64_t a = 1, s = 0;
  for (std::size_t rest = d.size(); rest > 0;) {
    // 5552 bytes at most between the reductions, so that s cannot outgrow
    // 32 bits.
    std::size_t n = std::min<std::size_t>(rest, 5552);
    rest -= n;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a grows by their sum, s by sixteen times a
    // and by 16 b0 + 15 b1 + ... + 1 b15. The sums of a from block to
    // block gather in `vorige`, and are counted sixteen times at the end.
    if (const std::size_t bloecke = n / 16; bloecke > 0) {
      const __m128i null = _mm_setzero_si128();
      const __m128i vorn = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i hinten = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i summe = null, vorige = null, gewichtet = null;
      for (std::size_t k = 0; k < bloecke; k++, p += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        vorige = _mm_add_epi32(vorige, summe);
        summe = _mm_add_epi32(summe, _mm_sad_epu8(b, null));
        gewichtet = _mm_add_epi32(gewichtet, _mm_madd_epi16(_mm_unpacklo_epi8(b, null), vorn));
        gewichtet = _mm_add_epi32(gewichtet, _mm_madd_epi16(_mm_unpackhi_epi8(b, null), hinten));
      }
      const auto addiert = [](__m128i v) {
        alignas(16) std::uint32_t x[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(x), v);
        return std::uint64_t{x[0]} + x[1] + x[2] + x[3];
      };
      s += 16 * bloecke * a + 16 * addiert(vorige) + addiert(gewichtet);
      a += addiert(summe);
      n -= 16 * bloecke;
    }
#endif
    for (; n > 0; n--) {
      a += *p++;
      s += a;
    }
    a %= 65521;
    s %= 65521;
  }
  return static_cast<std::uint32_t>((s << 16) | a);
}

}  // namespace

void zlib_anhaengen(std::string& out, std::string_view d) {
  out += "\x78\x9C";  // deflate, 32 KiB window; the check bits of the header
  // Room for the worst: every byte a literal of 9 bits, the block's 3 bits
  // and its end of 7, and the check sum.
  const std::size_t anfang = out.size();
  out.resize(anfang + d.size() + d.size() / 8 + 8);
  bits b{out.data() + anfang};
  b.schreiben(1, 1);  // the last block
  b.schreiben(1, 2);  // with the fixed codes

  // The latest place of each hash, and for each place the one before it
  // with the same hash. A PDF has a stream per page, so the tables stay
  // from one stream to the next: a place is kept as `basis` + place + 1,
  // and what lies at or below `basis` belongs to an earlier stream.
  static thread_local std::vector<std::uint32_t> kopf(std::size_t{1} << hash_bits, 0);
  static thread_local std::vector<std::uint32_t> vorher;
  static thread_local std::uint32_t basis = 0;
  if (d.size() >= 0x7FFFFFFFu - basis) {
    std::fill(kopf.begin(), kopf.end(), 0);
    basis = 0;
  }
  if (vorher.size() < d.size()) vorher.resize(d.size());
  // Held here, where the bytes written cannot change them.
  const char* const p = d.data();
  const std::size_t n = d.size();
  std::uint32_t* const erster = kopf.data();
  std::uint32_t* const voriger = vorher.data();
  const std::uint32_t bas = basis;

  // The hash of the three bytes from i.
  const auto hash = [p, n](std::size_t i) {
    std::uint32_t v;
    if (std::endian::native == std::endian::little && i + 4 <= n) {
      std::memcpy(&v, p + i, 4);
      v &= 0xFFFFFF;
    } else {
      v = static_cast<unsigned char>(p[i]) | static_cast<unsigned char>(p[i + 1]) << 8 |
          static_cast<unsigned char>(p[i + 2]) << 16;
    }
    return (v * 2654435761u) >> (32 - hash_bits);
  };
  const auto merken = [erster, voriger, bas](std::size_t i, std::uint32_t h) {
    voriger[i] = erster[h];
    erster[h] = bas + static_cast<std::uint32_t>(i) + 1;
  };

  std::size_t i = 0;
  // A repeat starts no later than three bytes before the end.
  const std::size_t letzter_anfang = n >= kuerzeste ? n - kuerzeste + 1 : 0;
  // Whether the three bytes from j and from i agree: unless they do, no
  // repeat starts there.
  const auto drei_gleich = [p, n](std::size_t frueher, std::size_t jetzt) {
    if (std::endian::native == std::endian::little && jetzt + 4 <= n) {
      std::uint32_t x, y;
      std::memcpy(&x, p + frueher, 4);
      std::memcpy(&y, p + jetzt, 4);
      return ((x ^ y) & 0xFFFFFF) == 0;
    }
    return p[frueher] == p[jetzt] && p[frueher + 1] == p[jetzt + 1] &&
           p[frueher + 2] == p[jetzt + 2];
  };
  while (i < letzter_anfang) {
    const std::uint32_t h = hash(i);
    std::uint32_t kandidat = erster[h];
    // No earlier place with this hash in the window: a literal at once.
    if (kandidat <= bas || i - (kandidat - bas - 1) > fenster) {
      symbol(b, static_cast<unsigned char>(p[i]));
      merken(i, h);
      i++;
      continue;
    }
    int beste = 0;
    std::size_t bester_abstand = 0;
    const std::size_t grenze = std::min<std::size_t>(laengste, n - i);
    for (int versuch = 0; kandidat > bas && versuch < suche; versuch++) {
      const std::size_t j = kandidat - bas - 1;
      if (i - j > fenster) break;
      if (drei_gleich(j, i)) {
        const std::size_t l = gleich(p + j, p + i, grenze);
        if (static_cast<int>(l) > beste) {
          beste = static_cast<int>(l);
          bester_abstand = i - j;
          if (l == grenze || l >= gut) break;
        }
      }
      kandidat = voriger[j];
    }
    if (beste >= kuerzeste) {
      wiederholung(b, beste, static_cast<int>(bester_abstand));
      // Inside a long repeat only its last places are kept: they are the
      // ones the next repeat of the same text finds nearest.
      const std::size_t ende = i + static_cast<std::size_t>(beste);
      for (std::size_t k = beste > 8 ? ende - 3 : i; k < ende && k < letzter_anfang; k++)
        merken(k, k == i ? h : hash(k));
      i = ende;
    } else {
      symbol(b, static_cast<unsigned char>(p[i]));
      merken(i, h);
      i++;
    }
  }
  // The last bytes, too few for a repeat.
  for (; i < d.size(); i++) symbol(b, static_cast<unsigned char>(d[i]));
  symbol(b, 256);
  b.ende();
  basis += static_cast<std::uint32_t>(d.size()) + 1;
  const std::uint32_t a = adler32(d);
  for (int shift = 24; shift >= 0; shift -= 8) *b.out++ = static_cast<char>((a >> shift) & 0xFF);
  out.resize(static_cast<std::size_t>(b.out - out.data()));
}
