// The host seen as a DOS machine: drive C: is the host's "/", its current
// directory is the working directory, names are matched without regard to
// ASCII letter case, host names in UTF-8 are shown in code page 437 where it
// has their characters, and PATH is shown in DOS form.
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "host/given_places.h"
#include "host/month_files.h"
#include "host/posix/dos_paths.h"
#include "text/cp437.h"

namespace {

// PATH as the program sees it. DOS emulators often hide the host PATH; this
// view translates it on purpose, because the program must find its own file
// through PATH as it did on DOS. Each host entry becomes one DOS entry: an
// absolute one goes onto drive C:, a relative one keeps its text with '/'
// turned into '\', an empty one (the working directory) becomes ".", and one
// holding a ';' is left out, as it cannot be written in a DOS PATH. A PATH
// that is set but empty is one empty entry, as POSIX reads it. Returns empty
// when PATH is unset.
// Each entry's place is handed out, so that the program's candidates for it
// name exactly that host directory; twins are kept apart as keep_apart says.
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
  hand_out(std::move(places));
  return dos;
}

class host_view final : public month_file_view {
 public:
  char current_drive() const override { return 'C'; }

  // The working directory in DOS form, handed out as a place; empty for
  // another drive, the root, or a working directory that cannot be read.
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
    hand_out(std::move(here));
    return dos;
  }

  // Whether stat finds the host path, through any link.
  bool find_first(const std::string& path) const override {
    const std::string host = host_path(path);
    struct stat info {};
    return !host.empty() && stat(host.c_str(), &info) == 0;
  }

  std::string path_variable() const override { return dos_path_variable(); }

 private:
  // host_path has already matched an existing entry of any letter case, so
  // the file keeps the name it has.
  std::string host_file(const std::string& dos_path) const override { return host_path(dos_path); }

  std::string host_folder(const std::string& dos_dir) const override {
    const std::string host = host_path(dos_dir);
    if (host.empty() || host.back() == '/') return host;
    return host + "/";
  }
};

}  // namespace

dos_view& host_dos() {
  static host_view view;
  return view;
}
