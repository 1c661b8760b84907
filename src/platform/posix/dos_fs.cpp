// The host seen as a DOS machine: drive C: is the host's "/", its current
// directory is the working directory, names are matched without regard to
// ASCII letter case, host names in UTF-8 are shown in code page 437 where it
// has their characters, and PATH is shown in DOS form.
#include "platform/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

char ascii_lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); k++) {
    if (ascii_lower(a[k]) != ascii_lower(b[k])) return false;
  }
  return true;
}

// The working directory, or empty when it cannot be read (it was removed).
std::string working_dir() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  return ec ? std::string() : dir;
}

// Splits a host or DOS path into its non-empty components.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= path.size(); k++) {
    if (k == path.size() || is_separator(path[k])) {
      if (k > start) parts.emplace_back(path.substr(start, k - start));
      start = k + 1;
    }
  }
  return parts;
}

std::string join(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// The entry of host directory `dir` that the DOS name `name` means: the name
// itself when it exists, else the first case-insensitive match in byte order,
// else the name as given (a file still to be created).
std::string find_entry(const std::string& dir, const std::string& name) {
  const std::string prefix = dir == "/" ? dir : dir + "/";
  struct stat info {};
  if (lstat((prefix + name).c_str(), &info) == 0) return name;
  // A name in code page 437 is spelt in UTF-8 on the host.
  const std::string utf8 = cp437_to_utf8(name);
  if (utf8 != name && lstat((prefix + utf8).c_str(), &info) == 0) return utf8;

  // Every month looks up the same directories again; a match found by a
  // scan is kept and used as long as it still exists.
  static std::map<std::string, std::string> matches;
  const std::string key = prefix + '\0' + name;
  if (auto hit = matches.find(key); hit != matches.end()) {
    if (lstat((prefix + hit->second).c_str(), &info) == 0) return hit->second;
    matches.erase(hit);
  }

  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string best;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    const bool match =
        same_ignoring_case(entry, name) || same_ignoring_case(cp437_from_utf8_name(entry), name);
    if (match && (!found || entry < best)) {
      best = entry;
      found = true;
    }
  }
  closedir(d);
  if (!found) return name;
  matches.emplace(key, best);
  return best;
}

// PATH as the program sees it. DOS emulators often hide the host PATH; we
// translate it on purpose, because the program must find its own file through
// PATH as it did on DOS. Each host entry becomes one DOS entry: an absolute
// one goes onto drive C:, a relative one keeps its text with '/' turned into
// '\', an empty one (the working directory) becomes ".", and one holding a ';'
// is left out, as it cannot be written in a DOS PATH. A PATH that is set but
// empty is one empty entry, as POSIX reads it.
std::string dos_path_variable() {
  const char* host = std::getenv("PATH");
  if (host == nullptr) return "";
  std::string_view rest = host;
  std::string dos;
  for (;;) {
    const std::size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    if (entry.find(';') == std::string_view::npos) {
      std::string part;
      if (entry.empty()) {
        part = ".";
      } else {
        if (entry.front() == '/') part = "C:";
        for (char ch : cp437_from_utf8_name(entry)) part += ch == '/' ? '\\' : ch;
      }
      if (!dos.empty()) dos += ';';
      dos += part;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return dos;
}

class host_view final : public dos_view {
 public:
  char current_drive() const override { return 'C'; }

  std::string current_dir(char drive) const override {
    if (drive != 'C' && drive != 'c') return "";
    std::string dir = working_dir();
    std::string dos;
    for (const std::string& part : components(dir)) {
      if (!dos.empty()) dos += '\\';
      dos += cp437_from_utf8_name(part);
    }
    return dos;
  }

  bool find_first(const std::string& path) const override {
    const std::string host = host_path(path);
    struct stat info {};
    return !host.empty() && stat(host.c_str(), &info) == 0;
  }

  std::string path_variable() const override { return dos_path_variable(); }

  int open_file(const std::string& path) override {
    opened_path_ = path;
    return dos_open(path);
  }
  bool write_file(int handle, const void* data, std::size_t n) override {
    return dos_write(handle, data, n);
  }
  bool close_file(int handle) override { return dos_close(handle); }
  void remove_file(int handle) override {
    dos_close(handle);
    dos_remove(opened_path_);
  }

 private:
  std::string opened_path_;
};

}  // namespace

int dos_view::open_file(const std::string&) { return -1; }
bool dos_view::write_file(int, const void*, std::size_t) { return false; }
bool dos_view::close_file(int) { return false; }
void dos_view::remove_file(int) {}

dos_view& host_dos() {
  static host_view view;
  return view;
}

std::string host_path(const std::string& dos_path) {
  // A NUL cannot be part of a host name.
  if (dos_path.find('\0') != std::string::npos) return "";
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') return "";
    rest.remove_prefix(2);
  }

  std::vector<std::string> parts;
  if (rest.empty() || !is_separator(rest.front())) {
    const std::string cwd = working_dir();
    if (cwd.empty()) return "";
    parts = components(cwd);
  }
  for (const std::string& name : components(rest)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(find_entry(join(parts), name));
  }
  return join(parts);
}
