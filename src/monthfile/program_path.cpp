#include "monthfile/program_path.h"

#include <string>
#include <utility>

#include "ohne/globals.h"
#include "text/dos_names.h"

namespace {

const char program_name[] = "tepa.exe";

// Returns the absolute path, in upper case, that the program file would have
// in directory `dir` of the drive `letter`. A directory beginning with
// neither '\' nor '/' lies below that drive's current directory, as DOS
// reads it; an empty one is that current directory itself.
std::string candidate(const dos_view& dos, char letter, const std::string& dir) {
  const char upper_letter = dos_upper(letter);
  std::string k{upper_letter, ':'};
  if (dir.empty() || !dos_separator(dir.front())) {
    const std::string cwd = dos.current_dir(upper_letter);
    k += '\\';
    k += cwd;
    if (!cwd.empty()) k += '\\';
  }
  k += dir;
  if (!dos_separator(k.back())) k += '\\';
  k += program_name;
  return dos_upper(k);
}

// Asks the DOS view whether the program file lies in directory `dir` of the
// drive `letter`. Returns true when it does, and then `p` holds its path;
// false leaves `p` as it was.
bool try_place(const dos_view& dos, char letter, const std::string& dir) {
  std::string k = candidate(dos, letter, dir);
  if (!dos.find_first(k)) return false;
  gv.p = std::move(k);
  return true;
}

}  // namespace

void search_program_file(const dos_view& dos) {
  const char current = dos.current_drive();
  if (try_place(dos, current, "")) return;

  // PATH entries run up to the next ';'; a ';' at the very end starts none.
  const std::string path = dos.path_variable();
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t stop = path.find(';', start);
    if (stop == std::string::npos) stop = path.size();
    const std::string entry = path.substr(start, stop - start);
    start = stop + 1;

    char letter = current;
    std::string dir = entry;
    if (entry.size() >= 2 && entry[1] == ':') {
      letter = entry[0];
      dir = entry.substr(2);
    }
    // An empty directory is the root of the drive, not its current directory.
    if (dir.empty()) dir.assign(1, '\\');
    if (try_place(dos, letter, dir)) return;
  }
  gv.p.clear();
}

void split_program_path() {
  const std::string& p = gv.p;
  std::size_t start = 0;
  gv.drive.clear();
  if (p.size() >= 2 && p[1] == ':') {
    gv.drive = p.substr(0, 2);
    start = 2;
  }

  // The last separator ends the directory; the name follows it.
  const std::size_t last_separator = p.find_last_of("\\/");
  std::size_t name = start;
  gv.dire.clear();
  if (last_separator != std::string::npos && last_separator >= start) {
    gv.dire = p.substr(start, last_separator + 1 - start);
    name = last_separator + 1;
  }

  // The last dot of the name starts the program file's extension, which the
  // month file does not keep: it gets "txt" instead.
  const std::size_t dot = p.find_last_of('.');
  if (dot != std::string::npos && dot >= name) {
    gv.file = p.substr(name, dot - name);
  } else {
    gv.file = p.substr(name);
  }
  gv.ext = "txt";
}

void join_month_path() {
  gv.g = gv.drive + gv.dire;
  if (!gv.dire.empty() && !dos_separator(gv.dire.back())) gv.g += '\\';
  gv.g += gv.file + "." + gv.ext;
}
