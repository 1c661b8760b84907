// Text a program writes to standard output outside its screens (tepa's
// help and version answers), and the host's own way to ask for the help.
#pragma once

#include <string_view>

// The switch by which the host's own programs are asked for their help
// beside --help and -h: "/?" on Windows; none (empty) on POSIX.
std::string_view host_help_switch();

// Writes `text` (UTF-8, each line ended by LF) to standard output as the
// host's own console programs write text: on POSIX its bytes as they are;
// on Windows each LF as CR LF, in the console's output code page (the OEM
// code page when the process has no console). Returns true when all of it
// was written; false when standard output is missing, closed or full.
bool write_text_out(std::string_view text);
