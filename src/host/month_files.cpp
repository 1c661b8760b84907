/*
 * Keeps every month file under way in one map, from a successful replace_begin until close_file
 * commits it or remove_file abandons it. The replacement's own handle is the key that the later
 * calls look up.
 */
#include "host/month_files.h"

#include <map>
#include <utility>

#include "host/replace.h"

namespace {

// The month files being written, by handle. The process has one host view,
// so one map serves it.
std::map<int, replacement> open_files;

}  // namespace

int month_file_view::open_file(const std::string& path) {
  // A name is needed: a path ending in a separator names a folder.
  last_failure_ = replace_failure::other;
  if (path.empty() || path.back() == '\\' || path.back() == '/') return -1;
  const std::string host = host_file(path);
  if (host.empty()) return -1;
  replacement r;
  if (!replace_begin(host_replace(), host, r)) {
    last_failure_ = r.failure;
    return -1;
  }
  // Read before the move, because r is not to be relied on afterwards.
  const int handle = r.handle;
  open_files[handle] = std::move(r);
  return handle;
}

bool month_file_view::write_file(int handle, const void* data, std::size_t n) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) {
    last_failure_ = replace_failure::other;
    return false;
  }
  const bool ok = replace_write(host_replace(), it->second, data, n);
  // The entry stays in the map after a failed write, so the handle still has to be ended with
  // close_file or remove_file.
  if (!ok) last_failure_ = it->second.failure;
  return ok;
}

bool month_file_view::close_file(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) {
    last_failure_ = replace_failure::other;
    return false;
  }
  const bool ok = replace_commit(host_replace(), it->second);
  if (!ok) last_failure_ = it->second.failure;
  // Ends the handle even when the commit failed, and only after the cause was copied out of the
  // entry; a later remove_file with it does nothing.
  open_files.erase(it);
  return ok;
}

void month_file_view::remove_file(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) return;
  replace_abandon(host_replace(), it->second);
  open_files.erase(it);
}

void month_file_view::clear_leftovers(const std::string& dir) {
  const std::string folder = host_folder(dir);
  if (!folder.empty()) remove_leftovers(host_replace(), folder);
}

// A false result leaves last_failure_ untouched.
bool month_file_view::sync_folders() { return sync_replaced_folders(host_replace()); }

replace_failure month_file_view::last_failure() const { return last_failure_; }
