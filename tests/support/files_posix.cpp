// The test file helpers on POSIX: temporary directories under $TMPDIR (or
// /tmp when it is unset or empty), PATH in the process environment.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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

int bound_socket(const fs::path& where) {
  // The folder is named through a descriptor of it, /proc/self/fd/N, so
  // that the address holds only that and the socket's own name.
  const int folder = open(where.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  const std::string address =
      "/proc/self/fd/" + std::to_string(folder) + "/" + where.filename().string();
  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const bool fits = address.size() < sizeof addr.sun_path;
  if (fits) address.copy(addr.sun_path, address.size());
  const bool bound =
      sock >= 0 && fits && bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(folder);
  if (!bound && sock >= 0) close(sock);
  return bound ? sock : -1;
}
