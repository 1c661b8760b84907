#include "support/files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

temp_dir::temp_dir() {
  char tmpl[] = "/tmp/ohne-test-XXXXXX";
  if (mkdtemp(tmpl) != nullptr) path = tmpl;
}

temp_dir::~temp_dir() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string dos_form(const fs::path& dir) {
  std::string s = "C:" + dir.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return s;
}

saved_place::saved_place() : cwd(fs::current_path()) {
  if (const char* p = std::getenv("PATH")) path_env = p;
}

saved_place::~saved_place() {
  std::error_code ec;
  fs::current_path(cwd, ec);
  if (path_env) {
    setenv("PATH", path_env->c_str(), 1);
  } else {
    unsetenv("PATH");
  }
}
