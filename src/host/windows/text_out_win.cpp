// Text for the standard streams on Windows: CR LF line ends, written as the
// system's own console programs write text (console_text.h).
#include <windows.h>

#include <string>

#include "host/text_out.h"
#include "host/windows/console_text.h"

namespace {

// `text` with each LF as CR LF, to the standard handle `which`.
bool write_lines(DWORD which, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  for (const char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  return write_standard_text(which, lines);
}

}  // namespace

std::string_view host_help_switch() { return "/?"; }

char host_option_mark() { return '/'; }

bool write_text_out(std::string_view text) { return write_lines(STD_OUTPUT_HANDLE, text); }

bool write_text_err(std::string_view text) { return write_lines(STD_ERROR_HANDLE, text); }
