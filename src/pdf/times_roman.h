// Glyph widths of the standard font Times-Roman, by WinAnsiEncoding code.
#pragma once

// The advance width of the glyph at `code` in thousandths of the font size;
// 0 for the codes the encoding leaves empty (winansi_lines never gives
// them).
int times_roman_width(unsigned char code);
