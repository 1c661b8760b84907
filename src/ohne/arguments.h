// tepa.exe's command line. The program takes no arguments of its own: it
// asks for the separator length and the year. It answers only the two
// questions a user may put to any program, for its help and its version,
// and refuses an option it does not know rather than start the dialogue.
#pragma once

#include <string>
#include <string_view>

// What the command line asks of a run.
enum class program_request {
  dialogue,  // the dialogue, as ever
  help,      // the help text on standard output, and nothing else
  version,   // the version line on standard output, and nothing else
  unknown,   // an option the program does not know: refused, nothing else
};

// Reads the arguments `argv[1]` to `argv[argc - 1]` from left to right as
// command_words.h reads them, `host_mark` the host's own option mark ('/'
// on Windows, 0 for none), until the first option: "--help", "-h" or the
// host's "/?" asks for the help, "--version" (on Windows also "/version")
// for the version, and any other option is unknown and left in `unknown`.
// Every other word is ignored, as the program always ignored its
// arguments, and so is everything after "--"; without an option the
// dialogue runs.
program_request read_arguments(int argc, const char* const* argv, char host_mark,
                               std::string& unknown);

// The help: what the program asks for, where the month files land and what
// its exit statuses say; `help_switch` is named beside --help and -h where
// the host has one. UTF-8, each line ended by LF, none over 78 characters.
std::string help_text(std::string_view help_switch);

// The version line: "tepa.exe", the project's version and the program's
// title, ended by LF.
std::string version_text();

// Answers `request` that is no dialogue: the help or the version on
// standard output, as answer_question does (status 0, or 1 when standard
// output did not take it), or the refusal of the option `unknown` on
// standard error (status 2). Returns the exit status.
int answer_request(program_request request, std::string_view help_switch, std::string_view unknown);
