#include "host/posix/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "host/given_places.h"
#include "text/cp437.h"
#include "text/dos_names.h"

namespace {

// The host path of the components `parts`: "/" joined, "/" for none.
std::string join(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) {
    path += '/';
    path += part;
  }
  return path.empty() ? "/" : path;
}

// ".." after the host path `parts`, as the system takes it: the parent of
// the directory that path reaches, after every link on the way
// ("lnk/.." with lnk -> sub/deeper is "sub"). Where the path reaches nothing
// (it does not exist, or is longer than the host allows), its last component
// goes, as DOS folds the text. At the root ".." stays at the root.
void up(std::vector<std::string>& parts) {
  if (parts.empty()) return;
  if (char* real = realpath(join(parts).c_str(), nullptr)) {
    parts = components(real);
    std::free(real);
  }
  if (!parts.empty()) parts.pop_back();
}

// Whether anything, a dangling link too, stands at the host path.
bool exists(const std::string& host) {
  struct stat info {};
  return lstat(host.c_str(), &info) == 0;
}

// The entry of host directory `dir` that the DOS name `name` means: the name
// itself when it exists, or its UTF-8 spelling (a name in code page 437 is
// spelt in UTF-8 on the host), else the first entry in byte order whose host
// name or code page 437 spelling matches it without regard to case, else
// the name as given (a file still to be made, or a folder that cannot be
// read).
std::string find_entry(const std::string& dir, const std::string& name) {
  const std::string prefix = dir == "/" ? dir : dir + "/";
  if (exists(prefix + name)) return name;
  const std::string utf8 = cp437_to_utf8(name);
  if (utf8 != name && exists(prefix + utf8)) return utf8;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string first;  // no entry has an empty name
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == ".." || (!first.empty() && entry >= first)) continue;
    if (dos_same_name(entry, name) || dos_same_name(cp437_from_utf8_name(entry), name))
      first = entry;
  }
  closedir(d);
  return first.empty() ? name : first;
}

}  // namespace

// getcwd itself, not std::filesystem, whose use brings the C++ locale's
// start-up into every run.
std::string working_dir() {
  char* dir = getcwd(nullptr, 0);
  if (dir == nullptr) return "";
  std::string here = dir;
  std::free(dir);
  return here;
}

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= path.size(); k++) {
    if (k == path.size() || dos_separator(path[k])) {
      if (k > start) parts.emplace_back(path.substr(start, k - start));
      start = k + 1;
    }
  }
  return parts;
}

std::string resolved(std::string_view host) {
  std::vector<std::string> parts;
  for (std::string& name : components(host)) {
    if (name == "..") {
      up(parts);
    } else if (name != ".") {
      parts.push_back(std::move(name));
    }
  }
  return join(parts);
}

std::string host_path(const std::string& dos_path) {
  // A NUL cannot be part of a host name.
  if (dos_path.find('\0') != std::string::npos) return "";
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') return "";
    rest.remove_prefix(2);
  }

  // A relative path starts from the working directory; an absolute one from
  // the place the view handed out that it begins with, if any, and otherwise
  // from the root.
  const std::vector<std::string> names = components(rest);
  std::vector<std::string> parts;
  std::size_t from = 0;
  if (rest.empty() || !dos_separator(rest.front())) {
    const std::string cwd = working_dir();
    if (cwd.empty()) return "";
    parts = components(cwd);
  } else if (const given_place* place = given_prefix(names)) {
    parts = components(place->host);
    from = place->dos.size();
  }
  for (std::size_t k = from; k < names.size(); k++) {
    const std::string& name = names[k];
    if (name == ".") continue;
    if (name == "..") {
      up(parts);
      continue;
    }
    parts.push_back(find_entry(join(parts), name));
  }
  return join(parts);
}
