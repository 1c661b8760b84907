// The host seen as a DOS machine: drive C: is the host's "/", its current
// directory is the working directory, names are matched without regard to
// ASCII letter case, host names in UTF-8 are shown in code page 437 where it
// has their characters, and PATH is shown in DOS form.
#include "host/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "host/posix/dos_host.h"
#include "text/cp437.h"
#include "text/dos_names.h"

namespace {

// The working directory, or empty when it cannot be read (it was removed).
// getcwd itself, not std::filesystem, whose use brings the C++ locale's
// start-up into every run.
std::string working_dir() {
  char* dir = getcwd(nullptr, 0);
  if (dir == nullptr) return "";
  std::string here = dir;
  std::free(dir);
  return here;
}

// Splits a host or DOS path into its non-empty components.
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

std::string join(const std::vector<std::string>& parts) {
  std::size_t size = 0;
  for (const std::string& part : parts) size += 1 + part.size();
  std::string path;
  path.reserve(size);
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

// A host path with "." and ".." resolved as the system resolves them.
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

// A host directory the view has handed to the program in DOS form: as the
// current directory or as a PATH entry.
struct given_place {
  std::vector<std::string> dos;  // the DOS components handed out
  std::string host;              // the host directory they name
};

// Most recently handed out first; PATH entries in their order.
std::vector<given_place> given_places;

// The last DOS directory text that host_path found to be exactly a place
// handed out, and that place's host directory. What such a text names
// follows from the places alone, so it holds until they change; the
// program asks for all its month files in its one folder.
struct place_text {
  std::string dos;  // up to and with the last separator
  std::string host;
};
place_text last_place;

std::vector<std::string> dos_components(const std::vector<std::string>& host_parts) {
  std::vector<std::string> dos;
  for (const std::string& part : host_parts) dos.push_back(cp437_from_utf8_name(part));
  return dos;
}

// Whether the program, which upper-cases what it is given, would pass back
// the same text for two places that are different host directories.
bool same_text_elsewhere(const given_place& a, const given_place& b) {
  return a.host != b.host && a.dos.size() == b.dos.size() &&
         std::equal(a.dos.begin(), a.dos.end(), b.dos.begin(), dos_same_name);
}

// The places handed out together for one search (the working directory and
// the PATH entries) each keep their identity in the DOS text itself: a
// place whose text, upper-cased, is that of another one (the twins "Kal"
// and "kal", "Kal" and "KAL") gets a "." component before its last one,
// "C:\X\.\kal", as often as it takes to differ from every place before
// it. DOS reads the path the same with or without it, and every path the
// program builds on such a text, in any letter case, leads back to exactly
// that place. (Telling the twins apart by the order in which the program
// asks for them would tie the view to the program's way of searching.)
// `dos_text` is the entry as handed out.
void keep_apart(given_place& place, std::string& dos_text, const std::vector<given_place>& before) {
  const auto clash = [&] {
    return std::any_of(before.begin(), before.end(),
                       [&](const given_place& b) { return same_text_elsewhere(place, b); });
  };
  while (!place.dos.empty() && clash()) {
    place.dos.insert(place.dos.end() - 1, ".");
    std::size_t last = dos_text.size();
    while (last > 0 && dos_text[last - 1] == '\\') last--;
    const std::size_t cut = last == 0 ? std::string::npos : dos_text.rfind('\\', last - 1);
    dos_text.insert(cut == std::string::npos ? 0 : cut + 1, ".\\");
  }
}

// Keeps the places just handed out in front of the older ones; an older one
// of the same spelling goes.
void remember(std::vector<given_place> places) {
  last_place = {};
  std::erase_if(given_places, [&](const given_place& old) {
    return std::any_of(places.begin(), places.end(),
                       [&](const given_place& p) { return p.dos == old.dos; });
  });
  std::erase_if(places, [](const given_place& p) { return p.dos.empty(); });
  given_places.insert(given_places.begin(), places.begin(), places.end());
}

// The handed-out place that `dos` begins with, in any letter case: the
// longest; of equally long ones, the one of the very spelling, else the most
// recently handed out. Null when there is none.
const given_place* given_prefix(const std::vector<std::string>& dos) {
  const given_place* best = nullptr;
  bool best_exact = false;
  for (const given_place& place : given_places) {
    const std::size_t n = place.dos.size();
    if (n > dos.size() || (best != nullptr && n < best->dos.size())) continue;
    bool same = true, exact = true;
    for (std::size_t k = 0; k < n && same; k++) {
      exact = exact && dos[k] == place.dos[k];
      same = dos_same_name(dos[k], place.dos[k]);
    }
    if (!same) continue;
    if (best == nullptr || n > best->dos.size() || (exact && !best_exact)) {
      best = &place;
      best_exact = exact;
    }
  }
  return best;
}

// Whether host directory `dir` is, or lies below, a place the view handed out.
bool in_given_place(const std::string& dir) {
  return std::any_of(given_places.begin(), given_places.end(), [&](const given_place& p) {
    return dir == p.host ||
           (dir.size() > p.host.size() && dir.starts_with(p.host) && dir[p.host.size()] == '/');
  });
}

// One host directory as listed once in this run: host names in byte order,
// each with its DOS spelling.
using listing = std::vector<std::pair<std::string, std::string>>;

// The program's own places are listed at most once per run; the names it
// creates there are added as it asks for them.
std::map<std::string, listing> listings;

listing read_dir(DIR* d) {
  listing names;
  while (const dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    names.emplace_back(std::string(entry), cp437_from_utf8_name(entry));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool exists(const std::string& host) {
  struct stat info {};
  return lstat(host.c_str(), &info) == 0;
}

// The entry of host directory `dir` that the DOS name `name` means: the name
// itself when it exists, or its UTF-8 spelling (a name in code page 437 is
// spelt in UTF-8 on the host), else the first case-insensitive match in byte
// order, else the name as given (a file still to be created).
std::string find_entry(const std::string& dir, const std::string& name) {
  const std::string prefix = dir == "/" ? dir : dir + "/";

  if (in_given_place(dir)) {
    auto cached = listings.find(dir);
    // A listing read just now needs no second look at what it holds.
    const bool fresh = cached == listings.end();
    if (fresh) {
      DIR* d = opendir(dir.c_str());
      if (d == nullptr) {
        const std::string utf8 = cp437_to_utf8(name);
        return utf8 != name && exists(prefix + utf8) ? utf8 : name;
      }
      cached = listings.emplace(dir, read_dir(d)).first;
    }
    listing& names = cached->second;
    const auto has = [&](const std::string& n) {
      const auto at = std::lower_bound(
          names.begin(), names.end(), n,
          [](const auto& entry, const std::string& key) { return entry.first < key; });
      return at != names.end() && at->first == n ? at : names.end();
    };
    if (has(name) != names.end()) return name;
    const std::string utf8 = cp437_to_utf8(name);
    if (utf8 != name && has(utf8) != names.end()) return utf8;
    for (auto e = names.begin(); e != names.end();) {
      if (dos_same_name(e->first, name) || dos_same_name(e->second, name)) {
        // Listed earlier in the run: an entry removed since then is passed over.
        if (fresh || exists(prefix + e->first)) return e->first;
        e = names.erase(e);
      } else {
        ++e;
      }
    }
    // No such entry: the program creates it under exactly this name, so the
    // listing learns it now and stays true for the rest of the run.
    names.insert(std::upper_bound(names.begin(), names.end(), std::pair{name, std::string()}),
                 {name, cp437_from_utf8_name(name)});
    return name;
  }

  if (exists(prefix + name)) return name;
  const std::string utf8 = cp437_to_utf8(name);
  if (utf8 != name && exists(prefix + utf8)) return utf8;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  for (const auto& [host, dos] : read_dir(d)) {
    if (dos_same_name(host, name) || dos_same_name(dos, name)) return host;
  }
  return name;
}

// PATH as the program sees it. DOS emulators often hide the host PATH; we
// translate it on purpose, because the program must find its own file through
// PATH as it did on DOS. Each host entry becomes one DOS entry: an absolute
// one goes onto drive C:, a relative one keeps its text with '/' turned into
// '\', an empty one (the working directory) becomes ".", and one holding a ';'
// is left out, as it cannot be written in a DOS PATH. A PATH that is set but
// empty is one empty entry, as POSIX reads it.
// The view remembers each entry's place, so that the program's candidates
// for it name exactly that host directory; twins are kept apart as
// keep_apart says.
std::string dos_path_variable() {
  const char* host = std::getenv("PATH");
  if (host == nullptr) return "";
  const std::string cwd = working_dir();
  std::string_view rest = host;
  std::string dos;
  std::vector<given_place> places;
  // The working directory, handed out with the same search, comes first.
  std::vector<given_place> before;
  if (!cwd.empty()) before.push_back({dos_components(components(cwd)), cwd});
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
      // A relative entry starts from the working directory, as the program's
      // candidate for it does; an empty one is ".".
      const bool absolute = !entry.empty() && entry.front() == '/';
      if (absolute || !cwd.empty()) {
        const std::string whole =
            absolute ? std::string(entry) : cwd + "/" + (entry.empty() ? "." : std::string(entry));
        given_place place{dos_components(components(whole)), resolved(whole)};
        keep_apart(place, part, before);
        before.push_back(place);
        places.push_back(std::move(place));
      }
      if (!dos.empty()) dos += ';';
      dos += part;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  remember(std::move(places));
  return dos;
}

class host_view final : public dos_view {
 public:
  char current_drive() const override { return 'C'; }

  std::string current_dir(char drive) const override {
    if (drive != 'C' && drive != 'c') return "";
    const std::string dir = working_dir();
    std::vector<given_place> here;
    here.push_back({dos_components(components(dir)), dir});
    std::string dos;
    for (const std::string& part : here.front().dos) {
      if (!dos.empty()) dos += '\\';
      dos += part;
    }
    remember(std::move(here));
    return dos;
  }

  bool find_first(const std::string& path) const override {
    const std::string host = host_path(path);
    struct stat info {};
    return !host.empty() && stat(host.c_str(), &info) == 0;
  }

  std::string path_variable() const override { return dos_path_variable(); }

  int open_file(const std::string& path) override { return dos_open(path); }
  bool write_file(int handle, const void* data, std::size_t n) override {
    return dos_write(handle, data, n);
  }
  bool close_file(int handle) override { return dos_close(handle); }
  void remove_file(int handle) override { dos_remove(handle); }
  void clear_leftovers(const std::string& dir) override { dos_clear_leftovers(dir); }
};

}  // namespace

dos_view& host_dos() {
  static host_view view;
  return view;
}

std::optional<std::vector<std::string>> listed_names(const std::string& dir) {
  const auto cached = listings.find(dir);
  if (cached == listings.end()) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(cached->second.size());
  for (const auto& entry : cached->second) names.push_back(entry.first);
  return names;
}

std::string host_path(const std::string& dos_path) {
  // A NUL cannot be part of a host name.
  if (dos_path.find('\0') != std::string::npos) return "";
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') return "";
    rest.remove_prefix(2);
  }

  // A name in the folder last found to be a place handed out.
  const std::size_t last_cut = rest.find_last_of("\\/");
  if (!last_place.dos.empty() && last_cut != std::string_view::npos &&
      rest.substr(0, last_cut + 1) == last_place.dos) {
    const std::string_view name = rest.substr(last_cut + 1);
    if (!name.empty() && name != "." && name != "..") {
      const std::string& dir = last_place.host;
      return (dir == "/" ? dir : dir + "/") + find_entry(dir, std::string(name));
    }
  }

  // A relative path starts from the working directory; an absolute one from
  // the place the view handed out that it begins with, if any, and otherwise
  // from the root.
  std::vector<std::string> names = components(rest);
  std::vector<std::string> parts;
  std::size_t from = 0;
  if (rest.empty() || !dos_separator(rest.front())) {
    const std::string cwd = working_dir();
    if (cwd.empty()) return "";
    parts = components(cwd);
  } else if (const given_place* place = given_prefix(names)) {
    parts = components(place->host);
    from = place->dos.size();
    // Exactly the place and one name in it: its text serves the next lookup.
    if (from + 1 == names.size() && last_cut != std::string_view::npos &&
        last_cut + 1 < rest.size())
      last_place = {std::string(rest.substr(0, last_cut + 1)), join(parts)};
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
