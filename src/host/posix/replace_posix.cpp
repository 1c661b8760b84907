// The POSIX primitives under the shared way of replacing a file.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>

#include "host/posix/eintr.h"
#include "host/replace.h"

namespace {

// The kind of file a stat mode describes.
file_kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return file_kind::regular;
  if (S_ISLNK(mode)) return file_kind::link;
  if (S_ISDIR(mode)) return file_kind::folder;
  return file_kind::other;
}

class posix_replace final : public replace_host {
 public:
  // Who the process is is read once: the program does not change it.
  posix_replace() : uid_(geteuid()) {}

  // lstat first; a link is followed hop by hop, so that each link's owner
  // is seen, and its target's facts are those of the file it ends at.
  file_facts look(const std::string& path) override {
    file_facts f;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      f.kind = errno == ENOENT ? file_kind::missing : file_kind::unknown;
      return f;
    }
    f.kind = kind_of(info.st_mode);
    if (f.kind == file_kind::link) {
      // Every link on the way must be trusted, not only the first.
      f.link_trusted = true;
      std::string at = path;
      for (int hops = 0; S_ISLNK(info.st_mode); hops++) {
        if (hops == 40 || (info.st_uid != uid_ && info.st_uid != 0)) {
          f.link_trusted = false;
          return f;
        }
        char to[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), to, sizeof to);
        if (n < 0 || n == sizeof to) return f;
        const std::string next(to, static_cast<std::size_t>(n));
        at = next[0] == '/' ? next : at.substr(0, at.rfind('/') + 1) + next;
        if (lstat(at.c_str(), &info) != 0) {
          f.target_kind = errno == ENOENT ? file_kind::missing : file_kind::unknown;
          return f;
        }
      }
      f.target_kind = kind_of(info.st_mode);
      char resolved[PATH_MAX];
      if (realpath(at.c_str(), resolved) == nullptr) {
        f.target_kind = file_kind::unknown;
        return f;
      }
      f.target = resolved;
      at = f.target;
      facts_of(info, at, f);
      return f;
    }
    if (f.kind == file_kind::regular) facts_of(info, path, f);
    return f;
  }

  const char* separators() override { return "/"; }

  // O_EXCL with O_NOFOLLOW: never an existing name, never through a link.
  int create_exclusive(const std::string& path, bool& exists) override {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    exists = fd < 0 && errno == EEXIST;
    return fd;
  }

  // A write a signal interrupts before it took anything is made again.
  long long write_some(int handle, const char* data, std::size_t n) override {
    return retry_on_eintr([&] { return write(handle, data, n); });
  }

  bool sync(int handle) override { return fdatasync(handle) == 0; }

  bool set_owner(int handle, std::int64_t owner, std::int64_t group) override {
    return fchown(handle, owner < 0 ? static_cast<uid_t>(-1) : static_cast<uid_t>(owner),
                  group < 0 ? static_cast<gid_t>(-1) : static_cast<gid_t>(group)) == 0;
  }

  // The old file's bits whatever the umask gave the new one; a new file
  // with no old one keeps what the umask gave it.
  bool set_bits(int handle, const file_facts& facts, bool old) override {
    if (!old) return true;
    return fchmod(handle, static_cast<mode_t>(facts.bits & 07777)) == 0;
  }

  // A process that dies leaves its file for the next run to remove.
  bool make_permanent(int) override { return true; }

  bool close(int handle) override { return ::close(handle) == 0; }

  // rename(2); the errors of a file system that will not rename over an
  // existing file count as refused.
  moved rename_over(const std::string& from, const std::string& to) override {
    if (rename(from.c_str(), to.c_str()) == 0) return moved::done;
    switch (errno) {
      case EEXIST:
      case EPERM:
      case ENOTSUP:
      case ENOSYS:
        return moved::refused;
      default:
        return moved::failed;
    }
  }

  // renameat2 with RENAME_NOREPLACE, so nothing standing at `to` is lost.
  bool rename_new(const std::string& from, const std::string& to) override {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system without the flag: the name is one nothing else uses.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return rename(from.c_str(), to.c_str()) == 0;
  }

  bool remove(const std::string& path) override { return unlink(path.c_str()) == 0; }

  // Every entry readdir gives ("." and ".." too); none when the folder
  // cannot be opened. An empty folder text is the working directory.
  std::vector<std::string> names_in(const std::string& folder) override {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* e = readdir(dir)) names.emplace_back(e->d_name);
    closedir(dir);
    return names;
  }

  long process_id() override {
    static const long pid = getpid();
    return pid;
  }

  // kill with signal 0: a process of another user (EPERM) runs too.
  bool process_alive(long pid) override {
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
  }

  long largest_process_id() override { return std::numeric_limits<pid_t>::max(); }

  // fsync on the folder opened for reading. Where a file system cannot sync
  // a folder it says so (EINVAL; EBADF, EISDIR or EROFS where a folder opened
  // read-only may not be synced), and where the folder cannot be opened for
  // reading (write and search rights without read): the renames then stand
  // as that file system keeps them, which nothing here can change, so the
  // error is passed over, as other careful writers of files do.
  bool sync_folder(const std::string& folder) override {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    bool ok = retry_on_eintr([&] { return fsync(fd); }) == 0;
    if (!ok) ok = errno == EINVAL || errno == EBADF || errno == EISDIR || errno == EROFS;
    ::close(fd);
    return ok;
  }

  // errno, left by the call that failed.
  replace_failure last_failure() override {
    switch (errno) {
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return replace_failure::no_space;
      case EACCES:
      case EPERM:
      case EROFS:
        return replace_failure::no_permission;
      case EISDIR:
        return replace_failure::folder_in_the_way;
      case ETXTBSY:
        return replace_failure::in_use;
      default:
        return replace_failure::other;
    }
  }

 private:
  // Fills in the metadata of the regular file at `path` that `info` was read
  // from, and whether this user may write it.
  void facts_of(const struct stat& info, const std::string& path, file_facts& f) {
    f.bits = info.st_mode & 07777;
    f.owner = info.st_uid;
    f.group = info.st_gid;
    // The owner's write bit is the owner's whole answer: a file its owner
    // made read-only stays as it is. Anyone else may have a group or an
    // access list on their side, or be root, which the system weighs.
    if (info.st_uid == uid_)
      f.writable = (info.st_mode & S_IWUSR) != 0;
    else
      f.writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  }

  const uid_t uid_;
};

}  // namespace

replace_host& host_replace() {
  static posix_replace host;
  return host;
}
