// The month files on the host: a DOS path mapped to its host path, and the
// file replaced there by the shared way of replacing a file, so the old file
// keeps every byte until the new text stands whole in its place.
#include <map>

#include "host/dos_fs.h"
#include "host/posix/dos_host.h"
#include "host/replace.h"

namespace {

// The month files being written, by handle.
std::map<int, replacement> open_files;

}  // namespace

int dos_open(const std::string& dos_path) {
  // A name is needed: a path ending in a separator names a directory.
  if (dos_path.empty() || dos_path.back() == '\\' || dos_path.back() == '/') return -1;
  // host_path has already matched an existing entry of any letter case, so
  // the file keeps the name it has.
  const std::string host = host_path(dos_path);
  if (host.empty()) return -1;
  replacement r;
  if (!replace_begin(host_replace(), host, r)) return -1;
  const int handle = r.handle;
  open_files[handle] = std::move(r);
  return handle;
}

bool dos_write(int handle, const void* data, std::size_t n) {
  const auto it = open_files.find(handle);
  return it != open_files.end() && replace_write(host_replace(), it->second, data, n);
}

bool dos_close(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) return false;
  const bool ok = replace_commit(host_replace(), it->second);
  open_files.erase(it);
  return ok;
}

void dos_remove(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) return;
  replace_abandon(host_replace(), it->second);
  open_files.erase(it);
}

void dos_clear_leftovers(const std::string& dos_dir) {
  const std::string host = host_path(dos_dir);
  if (host.empty()) return;
  const std::string folder = host.back() == '/' ? host : host + "/";
  // The program's folder was listed when the program looked for itself
  // there; that listing serves again.
  if (const auto names = listed_names(host)) {
    remove_leftovers(host_replace(), folder, *names);
  } else {
    remove_leftovers(host_replace(), folder);
  }
}
