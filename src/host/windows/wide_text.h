// Text across the Win32 boundary: the program's code page 437 on one side,
// UTF-16 on the other.
#pragma once

#include <string>
#include <string_view>

// A CP437 text (a DOS path) in UTF-16.
std::wstring wide_from_cp437(std::string_view text);

// A UTF-16 text in CP437. A character the code page lacks becomes '?', and
// `complete` is then false.
std::string cp437_from_wide(std::wstring_view text, bool& complete);

// How the DOS side spells an existing host path: in CP437 when the code page
// has all its characters, else as its short (8.3) form, which the system
// gives for exactly this purpose. A path whose short form still holds such
// characters (short names are off on that volume) keeps '?' in their place,
// a name the DOS side can neither find nor open.
std::string dos_spelling(const std::wstring& host);

// A host path as the shared replace code takes it, UTF-8, and back.
std::string utf8_from_wide(std::wstring_view text);
std::wstring wide_from_utf8(std::string_view text);
