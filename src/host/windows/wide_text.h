// Text across the Win32 boundary: the program's code page 437 on one side,
// UTF-16 on the other.
#pragma once

#include <string>
#include <string_view>

// A CP437 text (a DOS path) in UTF-16.
std::wstring wide_from_cp437(std::string_view text);

// A UTF-16 text in CP437, as the DOS side spells a host path: a character
// the code page lacks becomes one '?' (a surrogate pair, one character, one
// '?'), as a DOS box showed such names, and `complete` is then false; such
// a spelling leads back to its folder only through the place the view
// hands out for it (given_places.h). Never the short (8.3) form, which
// tells the user nothing of the name.
std::string cp437_from_wide(std::wstring_view text, bool& complete);

// A host path as the shared replace code takes it, UTF-8, and back.
std::string utf8_from_wide(std::wstring_view text);
std::wstring wide_from_utf8(std::string_view text);
