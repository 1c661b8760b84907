// The program-file search over a made-up DOS machine, then the month file's
// path built from what it found: the candidates tried, the one chosen, and the
// joined path.
//
// Input: lines separated by '\n'.
//   line 1: the current drive (its first byte, when a letter; else C)
//   line 2: the current directory of the current drive
//   line 3: the current directory of every other drive
//   line 4: the PATH variable
//   further lines: paths that exist (compared ignoring ASCII case), or "#n":
//   the n-th find-first call succeeds, whatever it asks for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_fs.h"
#include "monthfile/program_path.h"
#include "ohne/globals.h"
#include "text/dos_names.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A drive's current directory as the interface gives it: no leading or
// trailing separator.
std::string dos_form(std::string dir) {
  while (!dir.empty() && dos_separator(dir.back())) dir.pop_back();
  std::size_t lead = 0;
  while (lead < dir.size() && dos_separator(dir[lead])) ++lead;
  return dir.substr(lead);
}

class fake_dos final : public dos_view {
 public:
  char drive = 'C';
  std::string dir;
  std::string other_dir;
  std::string path;
  std::vector<std::string> existing;
  std::vector<std::size_t> lucky_calls;  // 1-based

  mutable std::vector<std::string> asked;
  mutable std::vector<bool> answers;

  char current_drive() const override { return drive; }
  std::string current_dir(char d) const override { return d == drive ? dir : other_dir; }
  bool find_first(const std::string& p) const override {
    asked.push_back(p);
    const bool found =
        std::find(lucky_calls.begin(), lucky_calls.end(), asked.size()) != lucky_calls.end() ||
        std::any_of(existing.begin(), existing.end(),
                    [&](const std::string& e) { return dos_same_name(e, p); });
    answers.push_back(found);
    return found;
  }
  std::string path_variable() const override { return path; }
};

std::vector<std::string> lines_of(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t n = 0; n < size; ++n) {
    if (data[n] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[n]);
  }
  return lines;
}

// The PATH entries the search may try: ';'-separated, a ';' at the very end
// adding none.
std::size_t entry_count(const std::string& path) {
  if (path.empty()) return 0;
  const auto semicolons = static_cast<std::size_t>(std::count(path.begin(), path.end(), ';'));
  return semicolons + 1 - (path.back() == ';' ? 1 : 0);
}

// Everything of p up to its last separator, or its drive when it has none.
std::string directory_part(const std::string& p) {
  const std::size_t s = p.find_last_of("\\/");
  if (s != std::string::npos) return p.substr(0, s + 1);
  if (p.size() >= 2 && p[1] == ':') return p.substr(0, 2);
  return "";
}

void check_month_path(const std::string& p) {
  gv.p = p;
  split_program_path();
  check(gv.ext == "txt");
  gv.file = "01_24";
  join_month_path();
  const std::string_view g = gv.g;
  constexpr std::string_view name = "01_24.txt";
  check(g.size() >= name.size() && g.substr(g.size() - name.size()) == name);
  if (p.empty()) {
    check(g == name);
  } else {
    const std::string dir = directory_part(p);
    check(g.substr(0, dir.size()) == dir);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = lines_of(data, size);
  lines.resize(std::max<std::size_t>(lines.size(), 4));

  fake_dos dos;
  const char d = lines[0].empty() ? 'C' : dos_upper(lines[0][0]);
  if (d >= 'A' && d <= 'Z') dos.drive = d;
  dos.dir = dos_form(lines[1]);
  dos.other_dir = dos_form(lines[2]);
  dos.path = lines[3];
  for (std::size_t n = 4; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (l.size() >= 2 && l.size() <= 4 && l[0] == '#' &&
        std::all_of(l.begin() + 1, l.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      dos.lucky_calls.push_back(std::stoul(l.substr(1)));
    } else {
      dos.existing.push_back(l);
    }
  }

  reset_globals();
  gv.p = "STALE";
  search_program_file(dos);

  // Every candidate is an absolute path in upper case ending in the program
  // file's name, of whatever length. There is at most one per place.
  check(dos.asked.size() <= 1 + entry_count(dos.path));
  for (const std::string& k : dos.asked) {
    check(k.size() >= 11 && k[1] == ':');
    check(k.compare(k.size() - 8, 8, "TEPA.EXE") == 0 && dos_separator(k[k.size() - 9]));
    check(std::none_of(k.begin(), k.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }));
  }

  // The first place that has the file wins, and the search stops there.
  const auto hit = std::find(dos.answers.begin(), dos.answers.end(), true);
  if (hit == dos.answers.end()) {
    check(gv.p.empty());
  } else {
    const auto n = static_cast<std::size_t>(hit - dos.answers.begin());
    check(n + 1 == dos.asked.size());
    check(gv.p == dos.asked[n]);
  }

  // The month file's path, from what was found and from any text at all.
  const std::string found = gv.p;
  check_month_path(found);
  check_month_path(dos.path);
  for (const std::string& e : dos.existing) check_month_path(e);
  return 0;
}
