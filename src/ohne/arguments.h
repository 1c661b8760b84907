// tepa.exe's command line. The program takes no arguments of its own: it
// asks for the separator length and the year. It answers only the two
// questions a user may put to any program, for its help and its version.
#pragma once

#include <string>
#include <string_view>

// What the command line asks of a run.
enum class program_request {
  dialogue,  // the dialogue, as ever
  help,      // the help text on standard output, and nothing else
  version,   // the version line on standard output, and nothing else
};

// Reads the arguments `argv[1]` to `argv[argc - 1]` from left to right: the
// first that is "--help", "-h" or `help_switch` (the host's own way to ask,
// "/?" on Windows; empty for none) asks for the help, the first that is
// "--version" for the version. Every other argument is ignored, as the
// program always ignored its arguments; without a question the dialogue
// runs.
program_request read_arguments(int argc, const char* const* argv, std::string_view help_switch);

// The help: what the program asks for, where the month files land and what
// its exit statuses say; `help_switch` is named beside --help and -h where
// the host has one. UTF-8, each line ended by LF, none over 78 characters.
std::string help_text(std::string_view help_switch);

// The version line: "tepa.exe", the project's version and the program's
// title, ended by LF.
std::string version_text();

// Writes the help or the version, as `request` asks, to standard output
// the host's way (text_out.h). Returns the exit status: 0 when all of it was
// written, 1 when standard output did not take it.
int answer_request(program_request request, std::string_view help_switch);
