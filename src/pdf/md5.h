// The MD5 digest of a byte string: the 16 bytes a PDF's document ID is
// made of, computed from the file's own bytes so that the same file gives
// the same ID on every host.
#pragma once

#include <array>
#include <string_view>

// The 128-bit MD5 digest of `bytes`, its first byte first, as RFC 1321
// defines it.
std::array<unsigned char, 16> md5(std::string_view bytes);
