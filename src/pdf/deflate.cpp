#include "pdf/deflate.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t fenster = 32768;  // how far back a repeat may lie
constexpr int kuerzeste = 3, laengste = 258;
constexpr int hash_bits = 15;
constexpr int suche = 8;          // earlier places tried for a repeat
constexpr std::size_t gut = 128;  // a repeat this long is taken at once

// How many bytes from a and b agree, up to n; eight at a time where the
// bytes of a word lie lowest first.
std::size_t gleich(const char* a, const char* b, std::size_t n) {
  std::size_t l = 0;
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

// The bits of the stream, first bit the lowest of each byte.
struct bits {
  std::string& out;
  std::uint32_t puffer = 0;
  int anzahl = 0;

  void schreiben(std::uint32_t wert, int n) {
    puffer |= wert << anzahl;
    anzahl += n;
    while (anzahl >= 8) {
      out += static_cast<char>(puffer & 0xFF);
      puffer >>= 8;
      anzahl -= 8;
    }
  }
  // A Huffman code goes highest bit first.
  void code(std::uint32_t c, int n) {
    std::uint32_t umgekehrt = 0;
    for (int k = 0; k < n; k++) umgekehrt |= ((c >> k) & 1u) << (n - 1 - k);
    schreiben(umgekehrt, n);
  }
  void ende() {
    if (anzahl > 0) out += static_cast<char>(puffer & 0xFF);
    puffer = 0;
    anzahl = 0;
  }
};

// A literal byte or a length symbol (256 ends the block) in the fixed codes.
void symbol(bits& b, int s) {
  if (s < 144) {
    b.code(0x30 + static_cast<std::uint32_t>(s), 8);
  } else if (s < 256) {
    b.code(0x190 + static_cast<std::uint32_t>(s - 144), 9);
  } else if (s < 280) {
    b.code(static_cast<std::uint32_t>(s - 256), 7);
  } else {
    b.code(0xC0 + static_cast<std::uint32_t>(s - 280), 8);
  }
}

constexpr int laenge_basis[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int laenge_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int abstand_basis[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int abstand_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void wiederholung(bits& b, int laenge, int abstand) {
  int l = 28;
  while (laenge_basis[l] > laenge) l--;
  symbol(b, 257 + l);
  b.schreiben(static_cast<std::uint32_t>(laenge - laenge_basis[l]), laenge_extra[l]);
  int a = 29;
  while (abstand_basis[a] > abstand) a--;
  b.code(static_cast<std::uint32_t>(a), 5);
  b.schreiben(static_cast<std::uint32_t>(abstand - abstand_basis[a]), abstand_extra[a]);
}

std::uint32_t adler32(std::string_view d) {
  std::uint32_t a = 1, s = 0;
  std::size_t i = 0;
  while (i < d.size()) {
    // 5552 bytes at most between the reductions, so that s cannot overflow.
    const std::size_t ende = std::min(d.size(), i + 5552);
    for (; i < ende; i++) {
      a += static_cast<unsigned char>(d[i]);
      s += a;
    }
    a %= 65521;
    s %= 65521;
  }
  return (s << 16) | a;
}

}  // namespace

void zlib_anhaengen(std::string& out, std::string_view d) {
  out += "\x78\x9C";  // deflate, 32 KiB window; the check bits of the header
  bits b{out};
  b.schreiben(1, 1);  // the last block
  b.schreiben(1, 2);  // with the fixed codes

  const auto hash = [&](std::size_t i) {
    const std::uint32_t v = static_cast<unsigned char>(d[i]) |
                            static_cast<unsigned char>(d[i + 1]) << 8 |
                            static_cast<unsigned char>(d[i + 2]) << 16;
    return (v * 2654435761u) >> (32 - hash_bits);
  };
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
  const auto merken = [&](std::size_t i) {
    if (i + kuerzeste > d.size()) return;
    const std::uint32_t h = hash(i);
    vorher[i] = kopf[h];
    kopf[h] = basis + static_cast<std::uint32_t>(i) + 1;
  };

  std::size_t i = 0;
  while (i < d.size()) {
    int beste = 0;
    std::size_t bester_abstand = 0;
    if (i + kuerzeste <= d.size()) {
      const std::size_t grenze = std::min<std::size_t>(laengste, d.size() - i);
      std::uint32_t kandidat = kopf[hash(i)];
      for (int versuch = 0; kandidat > basis && versuch < suche; versuch++) {
        const std::size_t j = kandidat - basis - 1;
        if (i - j > fenster) break;
        const std::size_t l = gleich(d.data() + j, d.data() + i, grenze);
        if (static_cast<int>(l) > beste) {
          beste = static_cast<int>(l);
          bester_abstand = i - j;
          if (l == grenze || l >= gut) break;
        }
        kandidat = vorher[j];
      }
    }
    if (beste >= kuerzeste) {
      wiederholung(b, beste, static_cast<int>(bester_abstand));
      // Inside a long repeat only its last places are kept: they are the
      // ones the next repeat of the same text finds nearest.
      const std::size_t ende = i + static_cast<std::size_t>(beste);
      for (std::size_t k = beste > 8 ? ende - 3 : i; k < ende; k++) merken(k);
      i = ende;
    } else {
      symbol(b, static_cast<unsigned char>(d[i]));
      merken(i);
      i++;
    }
  }
  symbol(b, 256);
  b.ende();
  basis += static_cast<std::uint32_t>(d.size()) + 1;
  const std::uint32_t a = adler32(d);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((a >> shift) & 0xFF);
}
