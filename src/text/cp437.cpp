#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The Unicode character each CP437 byte shows as in video memory. 0x20-0x7E
// are ASCII. 0x00 shows as a blank; 0x01-0x1F and 0x7F are the symbols the
// DOS character generator draws for the control codes (faces, card suits,
// notes, arrows, the house); 0x80-0xFF are the code page's accented letters,
// currency signs, shades, box drawing, Greek letters and mathematical signs,
// ending in the no-break space at 0xFF.
constexpr char16_t glyph_code[256] = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // _ ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
    // 0x20-0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // ... ⌂
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // ° ∙ · √ ⁿ ² ■ nbsp
};

// A glyph's UTF-8 bytes; every glyph lies in the Basic Multilingual Plane, so
// three bytes suffice.
struct utf8_glyph {
  char bytes[3];
  unsigned char len;
};

// The UTF-8 bytes of u.
constexpr utf8_glyph encode(char16_t u) {
  if (u < 0x80) return {{static_cast<char>(u), 0, 0}, 1};
  if (u < 0x800)
    return {{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0}, 2};
  return {{static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
           static_cast<char>(0x80 | (u & 0x3F))},
          3};
}

// The UTF-8 glyph of every byte, built once at compile time.
constexpr std::array<utf8_glyph, 256> make_glyphs() {
  std::array<utf8_glyph, 256> g{};
  for (int b = 0; b < 256; ++b) g[b] = encode(glyph_code[b]);
  return g;
}

constexpr std::array<utf8_glyph, 256> glyphs = make_glyphs();

}  // namespace

std::string_view cp437_glyph(unsigned char b) { return {glyphs[b].bytes, glyphs[b].len}; }

char16_t cp437_glyph_code(unsigned char b) { return glyph_code[b]; }

int cp437_from_unicode(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int b = 0x80; b < 256; ++b)
    if (glyph_code[b] == u) return b;
  return -1;
}

std::string cp437_stream_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80)
      out += cp437_glyph(b);
    else
      out += c;
  }
  return out;
}

namespace {

// Whether every byte of text is below 0x80, where CP437, ASCII and UTF-8
// agree.
bool all_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

namespace {

// Reads the UTF-8 sequence for one character at the start of `text`
// (not empty): returns the bytes it takes and sets `u` to the character.
// Where no valid sequence starts there (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, a value past
// U+10FFFF), returns the bytes that still could have begun one, at least
// one, and sets `u` to U+FFFD: each such piece stands for one character
// that is not there, as Unicode's recommended practice reads it.
std::size_t utf8_sequence(std::string_view text, char32_t& u) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF5   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  u = 0xFFFD;
  if (length == 0) return 1;
  // The second byte's range rules out overlong forms, surrogates and
  // values past U+10FFFF before they are read whole.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t m = 1; m < length; m++) {
    if (m >= text.size()) return m;
    const auto next = static_cast<unsigned char>(text[m]);
    if (m == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return m;
    value = (value << 6) | (next & 0x3F);
  }
  u = value;
  return length;
}

}  // namespace

std::string cp437_from_utf8_name(std::string_view name) {
  if (all_ascii(name)) return std::string(name);
  std::string out;
  for (std::size_t k = 0; k < name.size();) {
    const auto lead = static_cast<unsigned char>(name[k]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      k++;
      continue;
    }
    char32_t u = 0;
    k += utf8_sequence(name.substr(k), u);
    const int b = cp437_from_unicode(u);
    out += b >= 0x80 ? static_cast<char>(b) : '?';
  }
  return out;
}

std::string cp437_to_utf8(std::string_view text) {
  if (all_ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      out += cp437_glyph(b);
    } else {
      out += c;
    }
  }
  return out;
}
