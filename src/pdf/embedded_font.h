// The font every PDF embeds and sets its text in: a subset of a serif face
// with the metrics of Times New Roman (Liberation Serif, under the SIL Open
// Font License, renamed "Kalender Serif" as that licence asks of a modified
// version), built into the program at build time from the font the build
// finds (cmake/embed_pdf_resources.py), so that no host needs a font of
// its own. It holds the characters of WinAnsiEncoding and nothing else.
#pragma once

#include <string_view>

// The advance width of the glyph at WinAnsiEncoding `code` in thousandths
// of the font size, as the font program has it (rounded from its units);
// 0 for the codes the encoding leaves empty (winansi_lines never gives
// them).
int font_width(unsigned char code);

// The TrueType font program, compressed with zlib (FlateDecode).
std::string_view font_program();

// The font program's length before compression (the stream's /Length1).
long long font_program_length();

// The font's PDF name: its PostScript name after a subset tag of six
// capitals ("ABCDEF+KalenderSerif").
std::string_view font_name();

// The font descriptor's entries besides its type and name: /Flags,
// /FontBBox, /ItalicAngle, /Ascent, /Descent, /CapHeight and /StemV.
std::string_view font_descriptor_entries();
