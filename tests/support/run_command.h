// Runs a command from an argument vector, without a shell, and collects its
// standard output and standard error apart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct command_result {
  bool exited = false;  // ended by itself with an exit status (not by a signal or the time limit)
  int status = -1;      // that exit status
  std::string out;      // standard output
  std::string err;      // standard error
};

struct command_options {
  std::filesystem::path cwd;  // the working directory; empty: the test's own
  // When not negative, the largest file the command may write
  // (RLIMIT_FSIZE), with SIGXFSZ ignored as `trap '' XFSZ` leaves it, so
  // that a write past it fails instead of ending the command.
  long long file_size_limit = -1;
  int timeout_ms = 60000;  // then the command is killed
};

// Starts argv[0] (looked up in PATH when it holds no slash) with the
// arguments argv[1...], its standard input an empty pipe, and waits until
// it ends or the time limit passes. A command that cannot be started exits
// with status 127.
command_result run_command(const std::vector<std::string>& argv,
                           const command_options& options = {});
