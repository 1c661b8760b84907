// What each printed line of a month file is to a reader of the tagged PDF
// (a screen reader, a copy of the text, a reflowing viewer): the title line
// is the heading, each other line with text (a day, a note) a paragraph,
// and the separator lines are artifacts, drawn but never read out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/layout.h"

enum class line_role {
  blank,      // nothing to show
  heading,    // the title line
  paragraph,  // a day's line, or a line a user added
  artifact,   // a line of dashes, which only separates
};

// One printed line's tag.
struct line_tag {
  line_role role = line_role::paragraph;
  // For a heading or paragraph: which of the part's elements the line
  // belongs to, counted from 0 in the order of the file; the printed lines
  // of a line that wraps belong to one element.
  std::size_t element = 0;
  // What stands beside the line in the right margin ("KW 1"), read as part
  // of its element; empty for nothing.
  std::string margin;
};

// Whether a line with tag `tag` is shown as marked content of its element
// (its own marked-content identifier on the page): a heading or paragraph
// line with a run or a margin text.
bool is_tagged(const printed_line& line, const line_tag& tag);

// The tags of `printed`, which set_lines set from `lines`, `sources[k]`
// being the line that printed line k comes from. The first line with more
// than blanks is the heading, unless it is a separator; a separator is a
// line whose characters are dashes, blanks and tabs, with a dash. With
// `week_year` (the year of the file's title; 0 for none) the first printed
// line of each Montag's line has its ISO week beside it.
std::vector<line_tag> tag_lines(const std::vector<std::string>& lines,
                                const std::vector<printed_line>& printed,
                                const std::vector<std::size_t>& sources, int week_year);
