// A month file's bytes as lines of the PDF font's encoding, WinAnsiEncoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file's lines: CR LF, LF or a lone CR ends one; the last line needs no
// end. Valid UTF-8 becomes the encoding's code for its character, '?' where
// the encoding lacks it; every other byte is read as Windows-1252 (whose
// printable codes are the encoding's own). A tab stays a tab; every other
// control character, and a byte Windows-1252 leaves empty, is a blank. A
// UTF-8 byte order mark at the start is dropped.
std::vector<std::string> zeilen_winansi(std::string_view datei);

// The Unicode character of a WinAnsiEncoding code (U+FFFD for an empty one).
char32_t winansi_unicode(unsigned char code);
