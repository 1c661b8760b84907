// tepa-pdf's command line: the options a run takes, and the texts of its
// help and version answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the arguments ask of a run.
struct pdf_options {
  bool landscape = false;     // --quer: the pages on their side
  bool year = false;          // --jahr: one PDF a year instead of one a month file
  bool plain = false;         // --schlicht: no cut marks, no labels
  bool week_numbers = false;  // --kw: each Montag's ISO week in the margin
  std::vector<std::string> files;
};

// What the arguments amount to: a run, a question for the help or the
// version, or an option the program does not know.
enum class options_answer { run, help, version, unknown };

// Reads `args` (the arguments without the program's name) from left to
// right into `options`. "--" ends the options: every argument after it is
// a file, as is every argument before it that does not begin with "-" (a
// lone "-" too). "--help", "-h" and `help_switch` (the host's own way to ask,
// "/?" on Windows; empty for none) answer help, "--version" answers
// version, each at once, whatever follows. Another argument beginning with
// "-" answers unknown and is left in `unknown`. Every other argument is a
// file.
options_answer read_options(const std::vector<std::string>& args, std::string_view help_switch,
                            pdf_options& options, std::string& unknown);

// The answer to --help, a line to each element: what the program does,
// its options and how to print; the version of `pdf_version_text` in its
// first line.
std::vector<std::string> pdf_help_text();

// The answer to --version: the program's name and version, one line.
std::string pdf_version_text();

// The short usage line that follows the message for an unknown option.
std::string usage_line();
