// A month file's bytes as lines of the PDF font's encoding, WinAnsiEncoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of `file` in WinAnsiEncoding. CR LF, LF or a lone CR ends a
// line; the last line needs no end, and a line end at the very end adds no
// empty line. Valid UTF-8 becomes the encoding's code for its character,
// '?' where the encoding lacks it; every other byte is read as
// Windows-1252, whose printable codes are the encoding's own. A tab stays a
// tab; every other control character, and a byte Windows-1252 leaves empty,
// becomes a blank. A UTF-8 byte order mark at the start is dropped. So no
// line holds a byte below 0x20 but the tab, nor 0x7F, nor a code the
// encoding leaves empty.
std::vector<std::string> winansi_lines(std::string_view file);

// The Unicode character of a WinAnsiEncoding code; U+FFFD for a control
// character and for a code the encoding leaves empty.
char32_t winansi_unicode(unsigned char code);
