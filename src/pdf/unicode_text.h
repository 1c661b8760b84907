// Text files that a byte-order mark declares Unicode, as Notepad saves
// them: "Unicode" is UTF-16 little-endian, "Unicode big endian" UTF-16
// big-endian, "UTF-8 mit BOM" UTF-8; each begins with the mark.
#pragma once

#include <string>

// Where `text` begins with a byte-order mark: UTF-16 (either order)
// becomes UTF-8, a lone surrogate and an odd last byte each U+FFFD, and
// UTF-8 loses its mark; then returns true. Otherwise leaves `text` as it is
// and returns false.
bool from_marked_unicode(std::string& text);
