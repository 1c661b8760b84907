// The test file helpers on POSIX: temporary directories under $TMPDIR (or
// /tmp when it is unset or empty), PATH in the process environment.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

temp_dir::temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = base != nullptr && *base != '\0' ? base : "/tmp";
  tmpl += "/ohne-test-XXXXXX";
  if (mkdtemp(tmpl.data()) != nullptr) path = tmpl;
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

bool make_full_device(const fs::path& where) {
  if (geteuid() == 0 &&
      mknod(where.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)  // the "full" device
    return true;
  mkfifo(where.c_str(), 0666);
  return false;
}
