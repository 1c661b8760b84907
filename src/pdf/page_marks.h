// What a page carries besides its month file's text, so that the printed
// sheets can be cut, butted together and sorted: thin grey cut marks in the
// side margins where the text of one sheet meets the next sheet's, and a
// small label in the bottom margin naming the month and the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/layout.h"

// The month and year a month file's title line names, as its pages' labels
// show them: "Januar 2024", "M\xE4rz 2024" (WinAnsiEncoding). The title line
// is the first of `lines` with more than blanks and tabs; it must hold a
// word of four digits and a month's German name in capitals ("MAERZ" or
// "M\xC4RZ" for March), else the result is empty.
std::string month_and_year(const std::vector<std::string>& lines);

// The label of page `k` (from 1) of the `n` pages of a month:
// "Januar 2024 \xB7 Seite 1 von 2" (the dot in the middle is WinAnsi's
// 0xB7), or "Seite 1 von 2" when `month_year` is empty.
std::string page_label(std::string_view month_year, int k, int n);

// The content stream that draws a page's cut marks, one in each side
// margin at each height: with `top`, at the top of the page's first line,
// where the sheet before it is butted on; with `bottom`, where a 46th line
// (portrait; 30th in landscape) would begin, where this sheet is cut for
// the next. So two sheets cut at their marks keep the line pitch across the
// cut. Empty for neither. The stream keeps its drawing state to itself
// (q ... Q), so that the streams after it on the page start from the
// page's own state, and is an artifact, which a reader of the text skips.
std::string cut_marks(const page_geometry& m, bool top, bool bottom);

// The content stream that shows `label` (WinAnsiEncoding, as page_label
// gives it) in the font /F1 at 8 pt, in the middle of the bottom margin:
// an artifact of the pagination, which a reader of the text skips.
std::string page_label_text(const page_geometry& m, std::string_view label);
