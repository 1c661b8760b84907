// The bytes of a tagged PDF/A-2a file (PDF 1.7) that shows printed lines
// in the embedded font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/layout.h"
#include "pdf/line_tags.h"

// One month file's pages in a PDF: its printed lines, what each is to a
// reader (one tag a line; without tags, each line with text is a paragraph
// of its own), and the month and year its pages' labels name (page_marks.h:
// "Januar 2024"; empty: the labels give the page alone).
struct pdf_part {
  std::vector<printed_line> lines;
  std::string month_year;
  std::vector<line_tag> tags;
};

// Writes a PDF of `parts` into `out` (replacing what it held), each part
// from a new page on: lines_per_page(m) lines to a page of m's size, at
// least one page a part (an empty one for no lines). With `marks` every
// page carries its cut marks and its label (page k of the part's n);
// without, a page shows its text alone. `title` (WinAnsiEncoding, cut to
// its first 500 characters) is the document's title, which a viewer shows
// in its title bar; the document's language is German, and a reader is
// asked to print it at its own size, one-sided.
//
// The file is self-contained for archiving (PDF/A-2a): the font is
// embedded with its widths and a map to Unicode, the sRGB profile is its
// output intent, the XMP metadata repeat the title and the language, and
// its structure tree holds each part's heading and paragraphs in order,
// marks, labels and separator lines being artifacts. With more than one
// part it has an outline of one entry a part (its month and year, else
// "Seite N" of its first page) that the viewer opens, and page labels
// naming each page's month ("Januar 2024, Seite 1").
//
// Each page's text is compressed with zlib (FlateDecode), and pages that
// show the same text share one content stream (the marked-content
// identifiers are counted per page, so that is sound), as do the pages
// with the same cut marks. The file holds no date or other trace of when
// or where it was made, and its ID is made from its own bytes, so the same
// lines always give the same bytes. Returns the number of pages.
// Throws std::bad_alloc when memory runs out, as the C++ library does.
int write_pdf(const std::vector<pdf_part>& parts, const page_geometry& m, std::string_view title,
              bool marks, std::string& out);
