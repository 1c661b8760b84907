// The PDF streams' compression, read back with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/deflate.h"

namespace {

// Unpacks one zlib stream. The buffer has one byte more than the expected size, so a stream that
// yields too much shows up as a longer result or an error instead of being cut to fit.
std::string entpackt(const std::string& z, std::size_t groesse) {
  std::string out(groesse + 1, '\0');
  uLongf n = static_cast<uLongf>(out.size());
  const int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                           reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
  EXPECT_EQ(r, Z_OK);
  out.resize(n);
  return out;
}

TEST(PdfDeflate, ZlibReadsBackWhatWasPacked) {
  std::string zufall;
  std::uint32_t x = 7;
  for (int k = 0; k < 100000; k++) {
    x = x * 1103515245u + 12345u;
    // The cast keeps bits 23 to 30, as the low bits of such a generator repeat after short
    // periods.
    zufall += static_cast<char>(x >> 23);
  }
  std::string seite;
  for (int k = 0; k < 45; k++)
    seite +=
        "(0" + std::to_string(k % 10) + ".01.24    Montag)'\n(" + std::string(97, '-') + ")'\n";
  // A repeat farther back than the window of 32 KiB, and one just inside.
  const std::string block = zufall.substr(0, 40000);
  // The two repeats lie 40000 and exactly 32768 bytes back, the latter the farthest deflate can
  // reach. Bytes 0x8F and 0x90 straddle the step from 8-bit to 9-bit literals in the fixed Huffman
  // code.
  const std::vector<std::string> faelle = {
      "",
      "a",
      "abcabcabcabcabc",
      std::string(300, '-'),
      std::string(1000000, '-'),
      seite,
      zufall,
      block + block,
      zufall.substr(0, 32768) + zufall.substr(0, 300),
      std::string(256, '\xFF') + std::string("\0\x01\x8F\x90\xFE", 5),
  };
  for (std::size_t k = 0; k < faelle.size(); k++) {
    // Text already in the string must survive, since the stream is appended behind it.
    std::string z = "davor";
    zlib_anhaengen(z, faelle[k]);
    ASSERT_EQ(z.substr(0, 5), "davor");
    EXPECT_EQ(entpackt(z.substr(5), faelle[k].size()), faelle[k]) << k;
  }
  // Text that repeats itself shrinks to a fraction.
  std::string z;
  zlib_anhaengen(z, seite);
  EXPECT_LT(z.size() * 10, seite.size());
}

}  // namespace
