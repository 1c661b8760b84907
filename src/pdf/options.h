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
// right into `options`, each word as command_words.h reads it, `host_mark`
// the host's own option mark ('/' on Windows, where "/quer" is "--quer";
// 0 for none). "--" ends the options: every argument after it is a file, as
// is every argument before it that is no option (a lone "-" too). "--help",
// "-h" and the host's "/?" answer help, "--version" answers version, each at
// once, whatever follows. Another option answers unknown and is left in
// `unknown` as it was written.
options_answer read_options(const std::vector<std::string>& args, char host_mark,
                            pdf_options& options, std::string& unknown);

// The answer to --help, a line to each element: what the program does,
// its options and how to print; the version of `pdf_version_text` in its
// first line. With a host's option mark ('/' on Windows; 0 for none) it
// names the host's forms of the options too.
std::vector<std::string> pdf_help_text(char host_mark);

// The answer to --version: the program's name and version, one line.
std::string pdf_version_text();

// The short usage line of the help.
std::string usage_line();
