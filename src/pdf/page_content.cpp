#include "pdf/page_content.h"

#include "pdf/embedded_font.h"
#include "pdf/pdf_syntax.h"

namespace {

// The margin text: 8 pt in a middle grey, 2 mm right of the text width.
constexpr int margin_size = 8, margin_gap = 5669;

// Selects the font at `size` points.
void append_font(std::string& out, int size) {
  out += "/F1 ";
  append_number(out, size);
  out += " Tf\n";
}

}  // namespace

std::string page_content(const std::vector<printed_line>& lines, const std::vector<line_tag>& tags,
                         std::size_t from, std::size_t to, const page_geometry& m) {
  std::string out;
  bool begun = false;
  int last_x = 0, last_y = 0;  // where the run before started; the text space's origin at first
  int next_mcid = 0;
  // Artifact lines that follow each other are one sequence.
  bool artifact_open = false;
  // A move to (x, y) and `text` shown there.
  const auto show = [&](int x, int y, std::string_view text) {
    if (x == last_x && y == last_y - m.line_pitch) {
      append_string(out, text);
      out += "'\n";
    } else {
      append_points(out, x - last_x);
      out += ' ';
      append_points(out, y - last_y);
      out += " Td ";
      append_string(out, text);
      out += " Tj\n";
    }
    last_x = x;
    last_y = y;
  };
  for (std::size_t k = from; k < to; k++) {
    const line_tag& tag = tags[k];
    if (lines[k].empty() && tag.margin.empty()) continue;
    const int y = baseline(m, static_cast<int>(k - from));
    if (!begun) {
      // The font and the leading (TL), which ' moves down by.
      begun = true;
      out += "BT\n";
      append_font(out, m.font_size);
      append_points(out, m.line_pitch);
      out += " TL\n";
    }
    const bool artifact = !is_tagged(lines[k], tag);
    if (artifact_open && !artifact) {
      out += "EMC\n";
      artifact_open = false;
    }
    if (!artifact) {
      out += tag.role == line_role::heading ? "/H1 <</MCID " : "/P <</MCID ";
      append_number(out, next_mcid++);
      out += ">> BDC\n";
    } else if (!artifact_open) {
      out += "/Artifact BMC\n";
      artifact_open = true;
    }
    // A run after a tab begins with a blank, drawn just left of the run,
    // so that the words either side of the tab stay apart in the text a
    // reader is given (the tab itself draws nothing).
    for (std::size_t r = 0; r < lines[k].size(); r++) {
      const text_run& run = lines[k][r];
      if (r == 0)
        show(run.x, y, run.text);
      else
        show(run.x - font_width(' ') * m.font_size, y, " " + std::string(run.text));
    }
    if (!tag.margin.empty()) {
      append_font(out, margin_size);
      out += "0.5 g\n";
      // After a blank, which stands just left of the margin text's place,
      // so that a reader of the line's text meets a word of its own.
      show(m.width - m.side_margin + margin_gap - font_width(' ') * margin_size, y,
           " " + tag.margin);
      out += "0 g\n";
      append_font(out, m.font_size);
    }
    if (!artifact) out += "EMC\n";
  }
  if (artifact_open) out += "EMC\n";
  if (begun) out += "ET\n";
  return out;
}
