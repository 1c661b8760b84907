// The map from the font's codes to Unicode that a PDF font carries
// (/ToUnicode), so that copying or reading out the text gives the month
// file's characters.
#pragma once

#include <string>

// The CMap of WinAnsiEncoding: each code that winansi_unicode gives a
// character for, from 0x20 on, to that character.
std::string to_unicode_cmap();
