// Starts a Windows program as a user would from a console, with its input
// from a pipe or a file and its output into a pipe or a file, and collects
// what it wrote.
#pragma once

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct win_run_options {
  std::wstring command_line;       // e.g. "\"Z:\\...\\tepa.exe\"" or "cmd /c tepa"
  std::filesystem::path cwd;       // working directory
  std::string input;               // standard input through a pipe, closed after it
  bool input_kept_open = false;    // the pipe closed only once the program ended
  std::filesystem::path in_file;   // when set, standard input is this file instead
  std::filesystem::path out_file;  // when set, standard output goes to this file
  // Variables set (a value) or removed (nullopt) in the program's
  // environment; the rest is this process's.
  std::map<std::wstring, std::optional<std::wstring>> env;
  DWORD timeout_ms = 30000;  // then the program is killed: a generous deadline for a loaded machine
};

struct win_run_result {
  bool exited = false;  // ended by itself within the time limit
  DWORD exit_code = 0;
  std::string out;  // standard output, when it went into the pipe
};

win_run_result win_run(const win_run_options& opt);
