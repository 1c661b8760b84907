// What both programs write to standard output beyond their screens (the
// help and version answers, tepa-pdf's lines), and how a run ends when some
// of it was lost: a program whose output went nowhere (a closed standard
// output, a full disk, a pipe whose reader has gone) says so on standard
// error and ends with status 1, so that a script does not take the run for
// a success. Also the line for an option a program does not know.
#pragma once

#include <string>
#include <string_view>

// The exit status of a command line the program does not take.
constexpr int status_usage = 2;

// The line that says `program`'s output was lost, ended by LF.
std::string lost_output_line(std::string_view program);

// The line that names an option `program` does not know and points to its
// help, ended by LF.
std::string unknown_option_line(std::string_view program, std::string_view option);

// Standard output with a record of whether all of it arrived: written
// through `out`, and the loss told through `err`.
class text_output {
 public:
  using writer = bool (*)(std::string_view);
  text_output(writer out, writer err) : out_(out), err_(err) {}

  // Writes `text` to standard output; false, and the loss recorded, when
  // not all of it arrived.
  bool put(std::string_view text);

  // The status a run of `program` that ended with `status` exits with:
  // when text was lost, one line on standard error says so (once, however
  // often it is asked) and 1 stands for 0; another status stays as it is.
  int finish(std::string_view program, int status);

  // Writes `text` to standard error; a failure goes unreported, as there is
  // no place left to report it.
  void message(std::string_view text) { err_(text); }

 private:
  writer out_, err_;
  bool lost_ = false, told_ = false;
};

// The process's own standard output, over the host's text_out.h.
text_output& standard_text();

// The answer to a question for the help or the version: `text` on standard
// output; returns 0, or 1 after the line of lost_output_line when standard
// output did not take it.
int answer_question(std::string_view program, std::string_view text);

// The refusal of an option `program` does not know: the line of
// unknown_option_line on standard error; returns status_usage.
int refuse_option(std::string_view program, std::string_view option);
