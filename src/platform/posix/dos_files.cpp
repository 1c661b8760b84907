// The month files on the host: opened, written, closed and given up by DOS
// path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_fs.h"

int dos_open(const std::string& dos_path) {
  // A name is needed: a path ending in a separator names a directory.
  if (dos_path.empty() || dos_path.back() == '\\' || dos_path.back() == '/') return -1;
  const std::string host = host_path(dos_path);
  if (host.empty()) return -1;
  // host_path has already matched an existing entry of any letter case, so
  // O_CREAT only comes into play when there is none.
  // Opening without blocking: a FIFO of that name with no reader fails at
  // once instead of waiting for one for ever. The file then writes as usual.
  const int fd =
      open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool dos_write(int handle, const void* data, std::size_t n) {
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t written = write(handle, bytes, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

bool dos_close(int handle) { return close(handle) == 0; }

void dos_remove(const std::string& dos_path) {
  const std::string host = host_path(dos_path);
  // unlink takes away a symbolic link itself, never what it points to.
  if (!host.empty()) unlink(host.c_str());
}
