// How the lines of a month file stand on the pages: A4 in the embedded font
// (the metrics of Times New Roman) at 14 pt
// with single spacing, 2.5 cm margins left and right and 2 cm top and
// bottom, a tab stop every 1.25 cm, and long lines wrapped at the right
// margin as a word processor wraps them. Lengths are whole thousandths of a
// point (1/72 inch), so that both hosts compute the same numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct page_geometry {
  int width;  // of the page
  int height;
  int side_margin;  // left and right
  int top_margin;   // top and bottom
  int line_pitch;   // from one baseline to the next
  int ascent;       // from the top of a line down to its baseline
  int tab_stop;     // the distance of the tab stops
  int font_size;    // in points
};

// A4 upright or, with `landscape`, on its side.
page_geometry a4(bool landscape);

// The width the text may take: the page between its side margins.
int text_width(const page_geometry& m);
// How many lines fit between the top and bottom margins.
int lines_per_page(const page_geometry& m);
// The baseline of the page's line k (from 0), measured from the bottom of
// the page.
int baseline(const page_geometry& m, int k);

// A run of text with no blank at either end and no tab, and where it
// starts, from the left edge of the page. `text` views the line it was set
// from.
struct text_run {
  int x;
  std::string_view text;
};

// A line as printed: its runs from left to right, none when it is empty.
using printed_line = std::vector<text_run>;

// The lines as printed, in order: each line of `lines` (WinAnsiEncoding, as
// winansi_lines gives them) becomes one printed line, or several where it
// is wider than the text width: it breaks after the last blank or tab that
// follows a word, before the word that does not fit, or, where the line has
// no such place, before the first character that does not fit. Blanks never
// break a line: at the margin they hang beyond it. Every run lies between
// the margins. The runs view `lines`, which must outlive them. With
// `sources`, it is given for each printed line the index of the line of
// `lines` it comes from.
std::vector<printed_line> set_lines(const std::vector<std::string>& lines, const page_geometry& m,
                                    std::vector<std::size_t>* sources = nullptr);
