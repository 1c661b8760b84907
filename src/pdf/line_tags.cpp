#include "pdf/line_tags.h"

#include <algorithm>

#include "pdf/week_number.h"

namespace {

// Whether `line` is dashes, blanks and tabs, with a dash. A separator line
// can be tens of thousands of dashes long: those are compared a block at a
// time, the rest a character at a time.
bool is_separator(const std::string& line) {
  static constexpr std::size_t block = 256;
  static const std::string dashes(block, '-');
  bool dash = false;
  for (std::size_t k = 0; k < line.size();) {
    const std::size_t n = std::min(block, line.size() - k);
    if (line.compare(k, n, dashes, 0, n) == 0) {
      dash = true;
      k += n;
      continue;
    }
    for (const std::size_t end = k + n; k < end; k++) {
      if (line[k] == '-')
        dash = true;
      else if (line[k] != ' ' && line[k] != '\t')
        return false;
    }
  }
  return dash;
}

bool is_blank(const std::string& line) {
  for (const char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

}  // namespace

bool is_tagged(const printed_line& line, const line_tag& tag) {
  return (tag.role == line_role::heading || tag.role == line_role::paragraph) &&
         (!line.empty() || !tag.margin.empty());
}

std::vector<line_tag> tag_lines(const std::vector<std::string>& lines,
                                const std::vector<printed_line>& printed,
                                const std::vector<std::size_t>& sources, int week_year) {
  // Each source line's role and element, then its printed lines take them.
  std::vector<line_role> roles(lines.size(), line_role::blank);
  std::vector<std::size_t> elements(lines.size(), 0);
  bool heading_seen = false;
  std::size_t next_element = 0;
  for (std::size_t k = 0; k < lines.size(); k++) {
    if (is_blank(lines[k])) continue;
    if (is_separator(lines[k])) {
      roles[k] = line_role::artifact;
    } else {
      roles[k] = heading_seen ? line_role::paragraph : line_role::heading;
      elements[k] = next_element++;
    }
    heading_seen = true;
  }
  std::vector<line_tag> tags(printed.size());
  for (std::size_t k = 0; k < printed.size(); k++) {
    const std::size_t source = sources[k];
    line_tag& tag = tags[k];
    tag.role = printed[k].empty() ? line_role::blank : roles[source];
    tag.element = elements[source];
    const bool first_of_line = k == 0 || sources[k - 1] != source;
    if (week_year != 0 && first_of_line && tag.role == line_role::paragraph)
      tag.margin = week_label(lines[source], week_year);
  }
  return tags;
}
