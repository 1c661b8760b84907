// Compression of a PDF stream (its FlateDecode filter): a zlib stream of one
// deflate block with the fixed Huffman codes, its repeats found by hashing
// three bytes at a time. The text of a month file repeats itself so much
// (separator lines, day lines) that this is all the compression it needs.
#pragma once

#include <string>
#include <string_view>

// Appends the zlib stream of `daten` to `out`; the same input always gives
// the same bytes.
void zlib_anhaengen(std::string& out, std::string_view daten);
