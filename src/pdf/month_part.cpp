/*
 * Lays out a month's lines, then tags the result, which needs the layout and its sources first.
 */
#include "pdf/month_part.h"

#include <cstddef>

#include "pdf/line_tags.h"
#include "pdf/page_marks.h"

pdf_part month_part(const std::vector<std::string>& lines, const page_geometry& m,
                    bool week_numbers) {
  pdf_part part;
  std::vector<std::size_t> sources;
  part.lines = set_lines(lines, m, &sources);
  part.month_year = month_and_year(lines);
  // The year is the last word of "Januar 2024".
  int year = 0;
  // A title that was found ends in four digits, so std::stoi cannot throw.
  if (week_numbers && !part.month_year.empty())
    year = std::stoi(part.month_year.substr(part.month_year.rfind(' ') + 1));
  part.tags = tag_lines(lines, part.lines, sources, year);
  return part;
}
