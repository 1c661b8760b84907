// The test file helpers that are the same on every host.
#include "support/files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

temp_dir::~temp_dir() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string dos_form(const fs::path& dir) {
  std::string s = dir.string();
  // The POSIX host's one drive, C:, is its "/"; a Windows path has its drive.
  if (!s.empty() && s.front() == '/') s.insert(0, "C:");
  std::replace(s.begin(), s.end(), '/', '\\');
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return s;
}
