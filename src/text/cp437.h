// Code page 437, the character set of the DOS screen, and its translation to
// and from the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

// The glyph a CP437 byte shows on the DOS screen, as UTF-8: 0x00 and 0x20 a
// blank, 0x01-0x1F and 0x7F the symbols of video memory, 0x80-0xFF the code
// page's letters, box drawing and signs. Never a control character.
std::string_view cp437_glyph(unsigned char b);

// The same glyph as one UTF-16 code unit (every glyph lies in the Basic
// Multilingual Plane), for a console whose cells take UTF-16.
char16_t cp437_glyph_code(unsigned char b);

// The CP437 byte of a Unicode character: ASCII (below 0x80) as itself, the
// characters of 0x80-0xFF as their byte; -1 when the code page has none.
int cp437_from_unicode(char32_t u);

// A CP437 text as it goes to a redirected standard output: bytes from 0x80 on
// as UTF-8, every other byte unchanged (the line ends are the session's).
std::string cp437_stream_text(std::string_view text);

// A host file name (UTF-8) as the DOS side spells it, in code page 437: a
// character the code page lacks becomes one '?', as a DOS box showed such a
// name (one for the character, however many bytes it takes), and so does
// each piece of bytes that is no valid UTF-8 (a Latin-1 byte, a sequence
// cut short, an overlong form); the rest stays as it is. Two
// names may so come out the same ("€URO" and "–URO" are "?URO"): the host
// view keeps each place it hands out tied to its own host folder.
std::string cp437_from_utf8_name(std::string_view name);

// A CP437 text in UTF-8: bytes from 0x80 on as their characters, every other
// byte unchanged.
std::string cp437_to_utf8(std::string_view text);
