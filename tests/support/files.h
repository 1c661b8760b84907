// Files and places for tests: a temporary directory, a file's bytes, the DOS
// form of a host directory, and the working directory and PATH put back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A fresh directory of the test's own, removed with all it holds when the
// object goes: under $TMPDIR on POSIX (/tmp when that is unset), under the
// system's temporary folder on Windows. `path` is empty when none could be
// made.
struct temp_dir {
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  std::filesystem::path path;
};

// A device of the test's own at `where`, one whose writes all fail as on a
// full disk: made as a device node where the test may (root), else a FIFO
// stands in for it, which the program must refuse just the same. True for
// the device. Tests never point at the machine's own devices: a broken
// program could then damage them.
bool make_full_device(const std::filesystem::path& where);

// A Unix socket of the test's own bound at `where`, however long the path
// (a socket's address holds about 100 bytes, a folder under a long TMPDIR
// may need more); its descriptor, or -1 when it could not be made. POSIX.
int bound_socket(const std::filesystem::path& where);

// The bytes of a file, empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

// The DOS form the program shows for an ASCII host directory: C:,
// backslashes, letters upper case.
std::string dos_form(const std::filesystem::path& dir);

// Keeps the working directory and PATH as they are now and puts them back
// when the object goes, PATH unset again if it was unset.
struct saved_place {
  saved_place();
  ~saved_place();
  saved_place(const saved_place&) = delete;
  saved_place& operator=(const saved_place&) = delete;
  std::filesystem::path cwd;
  std::optional<std::string> path_env;
};
