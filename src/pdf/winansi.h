// A month file's bytes as lines of the PDF font's encoding, WinAnsiEncoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a file. A line of printable ASCII and tabs, by far the most
// of a month file, is a view of the file's own bytes; every other line is a
// view of `umgesetzt`, which holds its converted bytes. The room of both
// serves the next file again.
struct textzeilen {
  std::vector<std::string_view> zeilen;
  std::string umgesetzt;
  // False when no line holds ( ) or \\, the characters a PDF string
  // escapes.
  bool klammern = true;
};

// The file's lines into `z`: CR LF, LF or a lone CR ends one; the last line
// needs no end. Valid UTF-8 becomes the encoding's code for its character,
// '?' where the encoding lacks it; every other byte is read as Windows-1252
// (whose printable codes are the encoding's own). A tab stays a tab; every
// other control character, and a byte Windows-1252 leaves empty, is a blank.
// A UTF-8 byte order mark at the start is dropped. The views are valid while
// `datei`'s bytes and `z` are.
void zeilen_winansi(std::string_view datei, textzeilen& z);

// The Unicode character of a WinAnsiEncoding code (U+FFFD for an empty one).
char32_t winansi_unicode(unsigned char code);
