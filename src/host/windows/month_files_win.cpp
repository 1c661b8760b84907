#include "host/windows/month_files_win.h"

#include <map>

#include "host/replace.h"
#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"

namespace {

// The month files being written, by handle.
std::map<int, replacement> open_files;

// The full host path of a DOS path, UTF-8; empty for a device (CON, NUL,
// ... come back as \\.\NAME) or a path the system cannot make full.
std::string host_form(const std::string& dos_path) {
  const std::wstring full = full_path(wide_from_cp437(dos_path));
  if (full.size() < 3 || full.rfind(L"\\\\.\\", 0) == 0) return {};
  return utf8_from_wide(full);
}

}  // namespace

int win_month_open(const std::string& dos_path) {
  // A name is needed: a path ending in a separator names a folder.
  if (dos_path.empty() || dos_path.back() == '\\' || dos_path.back() == '/') return -1;
  const std::string host = host_form(dos_path);
  if (host.empty() || host.back() == '\\') return -1;
  replacement r;
  if (!replace_begin(host_replace(), host, r)) return -1;
  const int handle = r.handle;
  open_files[handle] = std::move(r);
  return handle;
}

bool win_month_write(int handle, const void* data, std::size_t n) {
  const auto it = open_files.find(handle);
  return it != open_files.end() && replace_write(host_replace(), it->second, data, n);
}

bool win_month_close(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) return false;
  const bool ok = replace_commit(host_replace(), it->second);
  open_files.erase(it);
  return ok;
}

void win_month_discard(int handle) {
  const auto it = open_files.find(handle);
  if (it == open_files.end()) return;
  replace_abandon(host_replace(), it->second);
  open_files.erase(it);
}

void win_month_clear_leftovers(const std::string& dos_dir) {
  std::string host = host_form(dos_dir.empty() ? std::string(".") : dos_dir);
  if (host.empty()) return;
  if (host.back() != '\\') host += '\\';
  remove_leftovers(host_replace(), host);
}
