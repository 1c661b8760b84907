// The bytes of a PDF 1.4 file that shows printed lines in Times-Roman.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/layout.h"

// Writes a PDF of `lines` into `out` (replacing what it held):
// lines_per_page(m) lines to a page of m's size, at least one page (an
// empty one for no lines). `title` (WinAnsiEncoding) is the document's
// title. Each page's text is compressed with zlib (FlateDecode), and pages
// that show the same text share one content stream. The file holds no date
// or other trace of when or where it was made, so the same lines always
// give the same bytes. Returns the number of pages. Throws std::bad_alloc
// when memory runs out, as the C++ library does.
int write_pdf(const std::vector<printed_line>& lines, const page_geometry& m,
              std::string_view title, std::string& out);
