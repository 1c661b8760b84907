// The month files on the host: opened, written, closed and given up.
//
// A month file is never written over in place. Its new text goes into a
// hidden file beside it, which is renamed over the old one once every byte
// has been written and closed. A user's file is plain text that may hold
// notes of their own; whatever fails on the way (a full disk, a file size
// limit, an I/O error, the program killed) the old file keeps every byte,
// because nothing touches it before the one rename, which either happens
// whole or not at all. Reserving the room first and writing over the old
// file would keep its inode, but it guards only against a full disk: a
// copy-on-write or quota-bound file system can still refuse a write in the
// middle, and then the old text is half gone.
//
// The price is that the directory must be writable, and the new file is a
// new inode: it gets the old file's permission bits (and owner and group,
// where the user may give them), but not its other hard links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "platform/dos_fs.h"
#include "platform/posix/dos_host.h"

namespace {

// A month file being written: the hidden file that takes the new text, the
// place it goes to, and the old file's owner and bits when there is one.
struct pending_file {
  std::string temp;
  std::string target;
  bool old = false;
  struct stat old_info {};
};

std::map<int, pending_file> pending;

// Where the new text must go for `host`: the file itself, or the file a link
// leads to. Empty when something other than a regular file stands there, or
// a link leads nowhere. `info` holds the old file's status when there is one.
std::string target_of(const std::string& host, bool& old, struct stat& info) {
  struct stat link_info {};
  if (lstat(host.c_str(), &link_info) != 0) {
    old = false;
    return errno == ENOENT ? host : std::string();
  }
  // stat follows links: a FIFO, a device, a socket or a directory is no
  // month file, whether it stands there itself or a link leads to it.
  if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
  old = true;
  if (!S_ISLNK(link_info.st_mode)) return host;
  char resolved[PATH_MAX];
  return realpath(host.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// A hidden file beside the month file, of a name no other file has: made
// with O_EXCL, so an existing file is never taken over. Created with 0666,
// so the umask gives it the bits of a new file.
int new_hidden(const std::string& dir, const std::string& suffix, std::string& temp) {
  static const std::string pid = std::to_string(getpid());
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    temp = dir + ".neu-" + pid + "-" + std::to_string(serial++) + suffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void give_up(int handle, const pending_file& d) {
  close(handle);
  unlink(d.temp.c_str());
}

}  // namespace

int dos_open(const std::string& dos_path) {
  // A name is needed: a path ending in a separator names a directory.
  if (dos_path.empty() || dos_path.back() == '\\' || dos_path.back() == '/') return -1;
  // host_path has already matched an existing entry of any letter case, so
  // the file keeps the name it has.
  const std::string host = host_path(dos_path);
  if (host.empty()) return -1;

  pending_file d;
  d.target = target_of(host, d.old, d.old_info);
  if (d.target.empty()) return -1;
  // A file the user may not write is left alone, as writing over it would be
  // refused too.
  if (d.old && faccessat(AT_FDCWD, d.target.c_str(), W_OK, AT_EACCESS) != 0) return -1;

  // The hidden file lies in the same directory, so the rename cannot cross
  // file systems; its name ends in the month file's own.
  const std::size_t slash = d.target.rfind('/');
  const std::string name = d.target.substr(slash + 1);
  const int fd = new_hidden(d.target.substr(0, slash + 1), "-" + name, d.temp);
  if (fd < 0) return -1;
  pending[fd] = std::move(d);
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

bool dos_close(int handle) {
  const auto it = pending.find(handle);
  if (it == pending.end()) return false;
  const pending_file d = std::move(it->second);
  pending.erase(it);

  if (d.old) {
    // The new file takes the old one's owner, group and bits where they
    // differ. Only root may give a file away; anyone else's new file stays
    // theirs.
    struct stat now {};
    if (fstat(handle, &now) != 0) {
      give_up(handle, d);
      return false;
    }
    if (now.st_uid != d.old_info.st_uid || now.st_gid != d.old_info.st_gid) {
      [[maybe_unused]] const int given = fchown(handle, d.old_info.st_uid, d.old_info.st_gid);
    }
    const mode_t bits = d.old_info.st_mode & 07777;
    if ((now.st_mode & 07777) != bits && fchmod(handle, bits) != 0) {
      give_up(handle, d);
      return false;
    }
  }
  // close reports a write the file system could not finish after all.
  if (close(handle) != 0 || rename(d.temp.c_str(), d.target.c_str()) != 0) {
    unlink(d.temp.c_str());
    return false;
  }
  return true;
}

void dos_remove(int handle) {
  const auto it = pending.find(handle);
  if (it == pending.end()) return;
  give_up(handle, it->second);
  pending.erase(it);
}
