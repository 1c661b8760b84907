// The test file helpers on Windows: temporary folders under the system's
// temporary folder, PATH kept in the process environment, which the host
// layer reads.
#include <windows.h>

#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

temp_dir::temp_dir() {
  static unsigned serial = 0;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path.empty(); attempt++) {
    const fs::path candidate = base / ("ohne-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                       std::to_string(serial++));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) path = candidate;
  }
}

saved_place::saved_place() : cwd(fs::current_path()) {
  const DWORD need = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (need > 0) {
    std::string value(need, '\0');
    value.resize(GetEnvironmentVariableA("PATH", value.data(), need));
    path_env = value;
  }
}

saved_place::~saved_place() {
  std::error_code ec;
  fs::current_path(cwd, ec);
  SetEnvironmentVariableA("PATH", path_env ? path_env->c_str() : nullptr);
}
