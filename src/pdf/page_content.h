// The content stream of one page: the text operators that show its printed
// lines in the font /F1 (the page tree's Times-Roman).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/layout.h"

// The uncompressed content stream of the page that shows `lines[from]` up
// to `lines[to - 1]`, the first of them on the page's first line. Each run
// moves from where the run before it started (Td) and is shown with Tj; a
// run that starts where the one before it did, a line lower (the common
// case), is shown with ' alone. A page without a run gives an empty stream.
std::string page_content(const std::vector<printed_line>& lines, std::size_t from, std::size_t to,
                         const page_geometry& m);
