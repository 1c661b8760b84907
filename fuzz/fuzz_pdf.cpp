// A month file of any bytes through the PDF program's pure parts: every run
// of text lies inside the margins and holds no blank at its ends, the runs
// together hold every character of the file other than a blank, and the PDF
// has its pages and a cross-reference table whose every entry points at its
// object.
//
// Input: the first byte's lowest bit chooses landscape, its next bit pages
// without cut marks and labels; the rest is the file.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/embedded_font.h"
#include "pdf/layout.h"
#include "pdf/page_marks.h"
#include "pdf/pdf_writer.h"
#include "pdf/winansi.h"

namespace {

// Stops the run where a property does not hold, so that the fuzzer keeps
// the input.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const page_geometry m = a4((data[0] & 1) != 0);
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> lines = winansi_lines(file);
  const std::vector<printed_line> printed = set_lines(lines, m);
  check(printed.size() >= lines.size());

  std::string expected, shown;
  for (const std::string& line : lines)
    for (const char c : line) {
      check(c == '\t' || static_cast<unsigned char>(c) >= 0x20);
      check(c == '\t' || c == ' ' || font_width(static_cast<unsigned char>(c)) > 0);
      if (!is_blank(c)) expected += c;
    }
  for (const printed_line& line : printed)
    for (const text_run& run : line) {
      check(!run.text.empty() && !is_blank(run.text.front()) && !is_blank(run.text.back()));
      int width = 0;
      for (const char c : run.text) {
        check(c != '\t');
        width += font_width(static_cast<unsigned char>(c)) * m.font_size;
        if (!is_blank(c)) shown += c;
      }
      check(run.x >= m.side_margin);
      check(run.x + width <= m.side_margin + text_width(m));
    }
  check(shown == expected);

  std::string pdf;
  const int pages = write_pdf({{printed, month_and_year(lines), {}}}, m,
                              lines.empty() ? "" : lines.front(), (data[0] & 2) == 0, pdf);
  const int per_page = lines_per_page(m);
  check(pages ==
        (printed.empty() ? 1 : static_cast<int>((printed.size() + per_page - 1) / per_page)));
  check(pdf.rfind("%PDF-1.7\n", 0) == 0);
  const std::size_t xref = pdf.rfind("\nxref\n");
  check(xref != std::string::npos);
  std::size_t pos = pdf.find('\n', xref + 6) + 1 + 20;  // past the free entry
  for (int number = 1; pdf.compare(pos + 10, 9, " 00000 n ") == 0; number++, pos += 20) {
    std::size_t offset = 0;
    std::from_chars(pdf.data() + pos, pdf.data() + pos + 10, offset);
    const std::string header = std::to_string(number) + " 0 obj\n";
    check(pdf.compare(offset, header.size(), header) == 0);
  }
  check(pdf.size() >= 6 && pdf.compare(pdf.size() - 6, 6, "%%EOF\n") == 0);
  return 0;
}
