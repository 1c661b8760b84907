/*
 * Computes the digest in one pass over bytes held in memory. md5 hands the whole 64-byte blocks to
 * add_block straight from the input, then a padded copy of the rest. The blocks must go in order,
 * because each is mixed into the four state words the previous one left.
 */
#include "pdf/md5.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The left rotation of each step, by round and step within the round.
constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The additive constants: the integer part of 2^32 * |sin(k + 1)|.
constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `n` must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; the table's
// shifts run from 4 to 23.
std::uint32_t rotate_left(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Mixes the 64-byte block at `block` into the running state `h`.
void add_block(std::uint32_t h[4], const unsigned char* block) {
  std::uint32_t words[16];
  // Put together by shifts, so the host's byte order does not matter: the bytes 01 02 00 00 give
  // 0x00000201.
  for (int k = 0; k < 16; k++)
    words[k] = static_cast<std::uint32_t>(block[4 * k]) |
               static_cast<std::uint32_t>(block[4 * k + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * k + 2]) << 16 |
               static_cast<std::uint32_t>(block[4 * k + 3]) << 24;
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int step = 0; step < 64; step++) {
    const int round = step / 16;
    std::uint32_t mixed;
    int word;
    if (round == 0) {
      mixed = (b & c) | (~b & d);
      word = step;
    } else if (round == 1) {
      mixed = (d & b) | (~d & c);
      // The factors 5, 3 and 7 share no divisor with 16, so each round uses every word once; this
      // one starts with words 1, 6 and 11.
      word = (5 * step + 1) % 16;
    } else if (round == 2) {
      mixed = b ^ c ^ d;
      word = (3 * step + 5) % 16;
    } else {
      mixed = c ^ (b | ~d);
      word = (7 * step) % 16;
    }
    // The sums wrap modulo 2^32, as the algorithm requires, hence the unsigned type. This is
    // computed before the four variables move along because it needs the old `a` and `b`.
    const std::uint32_t next =
        b + rotate_left(a + mixed + sines[step] + words[word], shifts[round][step % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

std::array<unsigned char, 16> md5(std::string_view bytes) {
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::size_t done = 0;
  for (; bytes.size() - done >= 64; done += 64)
    add_block(h, reinterpret_cast<const unsigned char*>(bytes.data() + done));
  // The rest, a 1 bit, zeros up to 8 bytes before a block's end, and the
  // length in bits, least significant byte first: one or two blocks.
  std::string tail(bytes.substr(done));
  // Added even when the rest is empty. A rest of 55 bytes becomes 56 and fits one block with the
  // length; one of 56 becomes 57, is filled up to 120 and takes two.
  tail += '\x80';
  while (tail.size() % 64 != 56) tail += '\0';
  // Widened before multiplying, so that a 32-bit size_t cannot overflow.
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int k = 0; k < 8; k++) tail += static_cast<char>((bits >> (8 * k)) & 0xFF);
  for (std::size_t k = 0; k < tail.size(); k += 64)
    add_block(h, reinterpret_cast<const unsigned char*>(tail.data() + k));
  std::array<unsigned char, 16> digest{};
  // Low byte of each state word first: byte 5 is bits 8 to 15 of h[1].
  for (int k = 0; k < 16; k++) digest[k] = static_cast<unsigned char>(h[k / 4] >> (8 * (k % 4)));
  return digest;
}
