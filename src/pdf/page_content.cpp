#include "pdf/page_content.h"

#include "pdf/pdf_syntax.h"

std::string page_content(const std::vector<printed_line>& lines, std::size_t from, std::size_t to,
                         const page_geometry& m) {
  std::string out;
  bool begun = false;
  int last_x = 0, last_y = 0;  // where the run before started; the text space's origin at first
  for (std::size_t k = from; k < to; k++) {
    const int y = baseline(m, static_cast<int>(k - from));
    for (const text_run& run : lines[k]) {
      if (!begun) {
        // The font and the leading (TL), which ' moves down by.
        begun = true;
        out += "BT\n/F1 ";
        append_number(out, m.font_size);
        out += " Tf\n";
        append_points(out, m.line_pitch);
        out += " TL\n";
      }
      if (run.x == last_x && y == last_y - m.line_pitch) {
        append_string(out, run.text);
        out += "'\n";
      } else {
        append_points(out, run.x - last_x);
        out += ' ';
        append_points(out, y - last_y);
        out += " Td ";
        append_string(out, run.text);
        out += " Tj\n";
      }
      last_x = run.x;
      last_y = y;
    }
  }
  if (begun) out += "ET\n";
  return out;
}
