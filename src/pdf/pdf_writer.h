// The bytes of a PDF 1.7 file that shows printed lines in Times-Roman.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/layout.h"

// One month file's pages in a PDF: its printed lines, and the month and
// year its pages' labels name (page_marks.h: "Januar 2024"; empty: the
// labels give the page alone).
struct pdf_part {
  std::vector<printed_line> lines;
  std::string month_year;
};

// Writes a PDF of `parts` into `out` (replacing what it held), each part
// from a new page on: lines_per_page(m) lines to a page of m's size, at
// least one page a part (an empty one for no lines). With `marks` every
// page carries its cut marks and its label (page k of the part's n);
// without, a page shows its text alone. `title` (WinAnsiEncoding) is the
// document's title; the document's language is German, and a reader is
// asked to print it at its own size, one-sided. Each page's text is
// compressed with zlib (FlateDecode), and pages that show the same text
// share one content stream, as do the pages with the same cut marks. The
// file holds no date or other trace of when or where it was made, and its
// ID is made from its own bytes, so the same lines always give the same
// bytes. Returns the number of pages.
// Throws std::bad_alloc when memory runs out, as the C++ library does.
int write_pdf(const std::vector<pdf_part>& parts, const page_geometry& m, std::string_view title,
              bool marks, std::string& out);
