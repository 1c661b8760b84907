// Whether the terminal named by TERM can move its cursor to any cell: what
// the terminal description (terminfo) says of its cursor addressing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether a compiled terminal description (the bytes of its terminfo file,
// in the 16-bit or the 32-bit number format) has cursor addressing (its
// "cup" string). A description that cannot be read counts as having it.
bool terminfo_addresses_cursor(std::string_view entry);

// The folders a terminal description is looked up in, in order: $TERMINFO,
// ~/.terminfo, the entries of $TERMINFO_DIRS (an empty one stands for the
// system's), then the system's folders.
std::vector<std::string> terminfo_dirs();

// Whether the terminal named `term` can move its cursor: not without a
// name, not "dumb", and otherwise as its description in the first of `dirs`
// that has one says; a name no folder describes counts as a terminal that
// can, as nearly every terminal today does.
bool term_addresses_cursor(const char* term, const std::vector<std::string>& dirs);
