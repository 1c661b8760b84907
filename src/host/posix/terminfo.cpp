#include "host/posix/terminfo.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The magic numbers of a compiled description: 16-bit and 32-bit numbers.
constexpr int magic_16 = 0432;
constexpr int magic_32 = 01036;
// The index of "cup" among the string capabilities.
constexpr int cup_index = 10;
// A description larger than this is no terminal's.
constexpr std::size_t largest_entry = 1 << 20;

constexpr const char* system_dirs[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

int little_short(std::string_view b, std::size_t at) {
  const int v = static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

// The bytes of the file at `path`; empty when it cannot be read.
std::string read_small(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > largest_entry) return {};
  }
  return bytes;
}

}  // namespace

bool terminfo_addresses_cursor(std::string_view entry) {
  if (entry.size() < 12) return true;
  const int magic = little_short(entry, 0);
  if (magic != magic_16 && magic != magic_32) return true;
  const int names = little_short(entry, 2);
  const int bools = little_short(entry, 4);
  const int numbers = little_short(entry, 6);
  const int strings = little_short(entry, 8);
  if (names < 0 || bools < 0 || numbers < 0 || strings < 0) return true;
  std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
  if (at % 2 != 0) ++at;  // the numbers start on an even byte
  at += static_cast<std::size_t>(numbers) * (magic == magic_32 ? 4 : 2);
  if (strings <= cup_index) return false;
  at += 2 * cup_index;
  if (at + 2 > entry.size()) return true;
  // -1: absent; -2: cancelled.
  return little_short(entry, at) >= 0;
}

std::vector<std::string> terminfo_dirs() {
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO"); t && *t) dirs.emplace_back(t);
  if (const char* home = std::getenv("HOME"); home && *home)
    dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest(list);
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view d = rest.substr(0, colon);
      if (d.empty()) {
        dirs.insert(dirs.end(), std::begin(system_dirs), std::end(system_dirs));
      } else {
        dirs.emplace_back(d);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), std::begin(system_dirs), std::end(system_dirs));
  return dirs;
}

bool term_addresses_cursor(const char* term, const std::vector<std::string>& dirs) {
  if (term == nullptr || *term == '\0') return false;
  if (std::strcmp(term, "dumb") == 0) return false;
  // A name with a slash would lead out of the folders.
  if (std::strchr(term, '/') != nullptr) return true;
  char hex[3];
  static constexpr char digits[] = "0123456789abcdef";
  hex[0] = digits[static_cast<unsigned char>(term[0]) >> 4];
  hex[1] = digits[static_cast<unsigned char>(term[0]) & 0xF];
  hex[2] = '\0';
  for (const std::string& d : dirs) {
    // Folders are named by the name's first letter, or by its code in hex.
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const std::string entry = read_small(d + "/" + sub + "/" + term);
      if (!entry.empty()) return terminfo_addresses_cursor(entry);
    }
  }
  return true;
}
