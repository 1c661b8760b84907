// Text for standard output on Windows: CR LF line ends, written as the
// system's own console programs write text (console_text.h).
#include <windows.h>

#include <string>

#include "host/text_out.h"
#include "host/windows/console_text.h"

std::string_view host_help_switch() { return "/?"; }

bool write_text_out(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  for (const char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  return write_standard_text(STD_OUTPUT_HANDLE, lines);
}
