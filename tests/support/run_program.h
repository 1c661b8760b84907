// Runs the built program as a user would from a shell with piped input and no
// terminal, and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct run_result {
  bool exited = false;  // ended by itself (not killed at the time limit)
  int status = 0;       // wait status
  std::string out;      // standard output
};

struct run_options {
  std::filesystem::path program;  // the file to start
  std::filesystem::path cwd;      // working directory
  std::string input;              // standard input, closed after it
  std::string path_env = "/usr/bin:/bin";
  bool unset_path = false;
  std::string stdout_file;           // when set, standard output goes to this file
  std::vector<std::string> wrapper;  // a command put before the program (e.g. setpriv ...)
  int timeout_ms = 10000;
};

// Starts the program in a new session without a controlling terminal.
run_result run_program(const run_options& opt);

// A fresh directory under /tmp, removed when the object goes.
struct temp_dir {
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  std::filesystem::path path;
};

// The bytes of a file, empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);
