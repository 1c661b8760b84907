// Text a program writes to its standard streams outside its screens (the
// help and version answers, tepa-pdf's lines and messages), and the host's
// own way to write an option.
#pragma once

#include <string_view>

// The switch by which the host's own programs are asked for their help
// beside --help and -h: "/?" on Windows; none (empty) on POSIX.
std::string_view host_help_switch();

// The character that begins an option in the host's own form beside "-"
// and "--" ('/' on Windows, as in "/?" and "dir /s"); 0 on POSIX, where a
// word beginning with '/' is a path.
char host_option_mark();

// Writes `text` (UTF-8, each line ended by LF) to standard output, or to
// standard error, as the host's own console programs write text: on POSIX
// its bytes as they are; on Windows each LF as CR LF, in the console's
// output code page (the OEM code page when the process has no console).
// Returns true when all of it was written; false when the stream is
// missing, closed or full.
bool write_text_out(std::string_view text);
bool write_text_err(std::string_view text);
