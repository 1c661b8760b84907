// Runs the built program as a user would from a shell with piped input and no
// terminal, and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

struct run_result {
  bool exited = false;  // ended by itself (not killed at the time limit)
  int status = 0;       // wait status
  std::string out;      // standard output
};

struct run_options {
  std::filesystem::path program;       // the file to start
  std::vector<std::string> arguments;  // given to it after its name
  std::filesystem::path cwd;           // working directory
  std::string input;                   // standard input, closed after it
  std::string stdin_file;              // when set, standard input is this file instead
  std::string path_env = "/usr/bin:/bin";
  bool unset_path = false;
  std::string stdout_file;           // when set, standard output goes to this file
  std::vector<std::string> wrapper;  // a command put before the program (e.g. setpriv ...)
  // When not negative, the largest file the program may write (RLIMIT_FSIZE).
  // SIGXFSZ is at its default action, as a shell leaves it.
  long long file_size_limit = -1;
  int timeout_ms = 30000;  // then the program is killed: a generous deadline for a loaded machine
};

// Starts the program in a new session without a controlling terminal.
run_result run_program(const run_options& opt);

// The program ended by itself with exit status `status`: 0 when all twelve
// month files were written, 1 when one could not be saved, 2 when the year
// was refused or none was read.
bool ended_normally(const run_result& r, int status = 0);
