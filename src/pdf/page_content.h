// The content stream of one page: the text operators that show its printed
// lines in the font /F1 (the embedded font), each line marked as what it
// is to a reader (line_tags.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/line_tags.h"

// The uncompressed content stream of the page that shows `lines[from]` up
// to `lines[to - 1]`, the first of them on the page's first line, tagged by
// `tags` (one for each of `lines`). Each run moves from where the run
// before it started (Td) and is shown with Tj; a run that starts where the
// one before it did, a line lower (the common case), is shown with '
// alone; a run after a tab is shown after a blank that stands just left
// of it, so that a reader's text keeps the words apart. Each line that
// is_tagged is one marked-content sequence of its role (/H1, /P) with the
// next identifier of the page, from 0, in the order of the lines; artifact
// lines that follow each other are one /Artifact sequence; a blank line
// shows nothing. A line's margin text stands in 8 pt and grey at its
// baseline in the right margin, 2 mm from the text, within the line's
// sequence, after a blank that keeps it a word of its own in the text. A
// page without a run or margin text gives an empty stream.
std::string page_content(const std::vector<printed_line>& lines, const std::vector<line_tag>& tags,
                         std::size_t from, std::size_t to, const page_geometry& m);
