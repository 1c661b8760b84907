#include "pdf/layout.h"

#include <array>
#include <cstddef>

#include "pdf/embedded_font.h"

namespace {

// `cm` centimetres in thousandths of a point, rounded.
constexpr int centimetres(double cm) { return static_cast<int>(cm / 2.54 * 72000 + 0.5); }

// The advance width of each code at the page's font size, by code.
using width_table = std::array<int, 256>;

// Sets `line` as one or more printed lines at the end of `printed` (the
// rules are set_lines').
//
// The line is read character by character. `x` is the width of the printed
// line being filled so far, which starts at `line_start`. Text between two
// tabs, or between a tab and an end, is one run, from its first character
// other than a blank to its last (`run_start` to `run_end`). A blank or tab
// that follows a word marks the place the line may break at (`break_at`).
// A character that does not fit moves the text from that place on to a new
// printed line, or, without such a place, itself starts the new line.
void set_line(std::string_view line, const page_geometry& m, const width_table& widths,
              std::vector<printed_line>& printed) {
  const auto width_of = [&widths](char c) { return widths[static_cast<unsigned char>(c)]; };
  const int room = text_width(m);
  printed.emplace_back();
  std::size_t line_start = 0;
  int x = 0;
  bool run_open = false;
  std::size_t run_start = 0, run_end = 0;
  int run_x = 0;
  // The place to break at, and where the run then ends; 0 while there is
  // none (blanks in front of the line's first word are no such place).
  std::size_t break_at = 0, break_run_end = 0;
  bool after_word = false;
  const auto close_run = [&](std::size_t end) {
    printed.back().push_back({m.side_margin + run_x, line.substr(run_start, end - run_start)});
    run_open = false;
  };
  for (std::size_t i = 0; i < line.size(); i++) {
    const char c = line[i];
    if (c == '\t' || c == ' ') {
      // Past the margin a blank or tab only hangs there: the next character
      // starts a new line whatever the place, so `x` stays where the first
      // one past the margin put it, however many follow.
      if (c == '\t') {
        if (run_open) close_run(run_end);
        if (x <= room) x = (x / m.tab_stop + 1) * m.tab_stop;
      } else if (x <= room) {
        x += width_of(c);
      }
      if (after_word) {
        break_at = i + 1;
        break_run_end = run_end;
      }
      continue;
    }
    const int w = width_of(c);
    // Twice at most: the word carried over from the place to break at, with
    // this character after it, may still not fit (a short first word before
    // a wide character); then that word stands on a line of its own and
    // this character begins the next.
    while (x + w > room && i > line_start) {
      const bool at_word = break_at > line_start;
      const std::size_t next = at_word ? break_at : i;
      if (run_open && run_start < next) close_run(at_word ? break_run_end : run_end);
      printed.emplace_back();
      line_start = next;
      break_at = 0;
      x = 0;
      run_open = after_word = next < i;
      run_start = next;
      run_x = 0;
      for (std::size_t k = next; k < i; k++) x += width_of(line[k]);
    }
    if (!run_open) {
      run_open = true;
      run_start = i;
      run_x = x;
    }
    x += w;
    run_end = i + 1;
    after_word = true;
  }
  if (run_open) close_run(run_end);
}

}  // namespace

page_geometry a4(bool landscape) {
  page_geometry m{};
  m.width = landscape ? 841890 : 595280;
  m.height = landscape ? 595280 : 841890;
  m.side_margin = centimetres(2.5);
  m.top_margin = centimetres(2);
  m.font_size = 14;
  // Single spacing as word processors set this typeface: 1.15 times the
  // size from line to line, the first baseline 0.891 times the size below
  // the top of its line.
  m.line_pitch = 16100;
  m.ascent = 12474;
  m.tab_stop = centimetres(1.25);
  return m;
}

int text_width(const page_geometry& m) { return m.width - 2 * m.side_margin; }

int lines_per_page(const page_geometry& m) { return (m.height - 2 * m.top_margin) / m.line_pitch; }

int baseline(const page_geometry& m, int k) {
  return m.height - m.top_margin - m.ascent - k * m.line_pitch;
}

std::vector<printed_line> set_lines(const std::vector<std::string>& lines, const page_geometry& m,
                                    std::vector<std::size_t>* sources) {
  width_table widths;
  for (int c = 0; c < 256; c++)
    widths[static_cast<std::size_t>(c)] = font_width(static_cast<unsigned char>(c)) * m.font_size;
  std::vector<printed_line> printed;
  if (sources) sources->clear();
  for (std::size_t k = 0; k < lines.size(); k++) {
    set_line(lines[k], m, widths, printed);
    if (sources) sources->resize(printed.size(), k);
  }
  return printed;
}
