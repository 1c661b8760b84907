#include "pdf/page_marks.h"

#include <cstddef>

#include "pdf/embedded_font.h"
#include "pdf/pdf_syntax.h"

namespace {

// A mark is 8 mm long and ends 7 mm before the text, in thousandths of a
// point; drawn 0.3 pt wide in a middle grey.
constexpr int mark_length = 22677, mark_gap = 19843;
// The label: 8 pt, its baseline 1 cm above the bottom edge of the sheet.
constexpr int label_size = 8, label_baseline = 28346;

// The German name of each month as a month file's title spells it in
// capitals, and as the label writes it (WinAnsiEncoding).
struct month_name {
  const char* capitals;
  const char* label;
};
constexpr month_name months[] = {
    {"JANUAR", "Januar"},       {"FEBRUAR", "Februar"}, {"MAERZ", "M\xE4rz"},
    {"M\xC4RZ", "M\xE4rz"},     {"APRIL", "April"},     {"MAI", "Mai"},
    {"JUNI", "Juni"},           {"JULI", "Juli"},       {"AUGUST", "August"},
    {"SEPTEMBER", "September"}, {"OKTOBER", "Oktober"}, {"NOVEMBER", "November"},
    {"DEZEMBER", "Dezember"}};

bool is_year(std::string_view word) {
  if (word.size() != 4) return false;
  for (const char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// A horizontal line at height `y` from `x0` to `x1`, stroked.
void append_mark(std::string& out, int x0, int x1, int y) {
  append_points(out, x0);
  out += ' ';
  append_points(out, y);
  out += " m ";
  append_points(out, x1);
  out += ' ';
  append_points(out, y);
  out += " l S\n";
}

// The pair of marks at height `y`, one in each side margin.
void append_marks(std::string& out, const page_geometry& m, int y) {
  const int inner = m.side_margin - mark_gap;
  append_mark(out, inner - mark_length, inner, y);
  append_mark(out, m.width - inner, m.width - inner + mark_length, y);
}

}  // namespace

std::string month_and_year(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string_view month, year;
    bool words = false;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == ' ' || line[i] == '\t') {
        i++;
        continue;
      }
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') end++;
      const std::string_view word = std::string_view(line).substr(i, end - i);
      words = true;
      if (year.empty() && is_year(word)) year = word;
      for (const month_name& name : months)
        if (month.empty() && word == name.capitals) month = name.label;
      i = end;
    }
    if (!words) continue;
    if (month.empty() || year.empty()) return {};
    return std::string(month) + ' ' + std::string(year);
  }
  return {};
}

std::string page_label(std::string_view month_year, int k, int n) {
  std::string label(month_year);
  if (!label.empty()) label += " \xB7 ";
  label += "Seite " + std::to_string(k) + " von " + std::to_string(n);
  return label;
}

std::string cut_marks(const page_geometry& m, bool top, bool bottom) {
  if (!top && !bottom) return {};
  // An artifact: a reader of the text meets nothing of it.
  std::string out = "/Artifact BMC\nq\n0.3 w 0.5 G\n";
  if (top) append_marks(out, m, m.height - m.top_margin);
  if (bottom) append_marks(out, m, m.height - m.top_margin - lines_per_page(m) * m.line_pitch);
  out += "Q\nEMC\n";
  return out;
}

std::string page_label_text(const page_geometry& m, std::string_view label) {
  // In the middle of the sheet's width.
  int width = 0;
  for (const char c : label) width += font_width(static_cast<unsigned char>(c)) * label_size;
  // An artifact of the page's pagination, which a reader of the text skips.
  std::string out = "/Artifact <</Type /Pagination /Subtype /Footer>> BDC\nBT\n/F1 ";
  append_number(out, label_size);
  out += " Tf\n";
  append_points(out, (m.width - width) / 2);
  out += ' ';
  append_points(out, label_baseline);
  out += " Td ";
  append_string(out, label);
  out += " Tj\nET\nEMC\n";
  return out;
}
