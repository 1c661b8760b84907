// One month file as a part of a PDF.
#pragma once

#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/pdf_writer.h"

// The part that shows `lines` (WinAnsiEncoding, as winansi_lines gives
// them) on pages of `m`: the printed lines, their tags, and the month and
// year of its title line (page_marks.h). With `week_numbers` each Montag's
// line has its ISO week beside it ("KW 1"), when the title names a year.
pdf_part month_part(const std::vector<std::string>& lines, const page_geometry& m,
                    bool week_numbers);
