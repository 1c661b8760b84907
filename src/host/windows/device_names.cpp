#include "host/windows/device_names.h"

namespace {

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Whether `text` is `word` (upper case ASCII) in any letter case.
bool same_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t k = 0; k < text.size(); k++) {
    if (upper(text[k]) != word[k]) return false;
  }
  return true;
}

// Whether a name, cut at its first dot or colon and without trailing
// blanks, is one Windows keeps for a device.
bool reserved_name(std::string_view name) {
  for (const std::string_view fixed : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (same_ignoring_case(name, fixed)) return true;
  }
  if (name.size() < 4 || !(same_ignoring_case(name.substr(0, 3), "COM") ||
                           same_ignoring_case(name.substr(0, 3), "LPT")))
    return false;
  const std::string_view number = name.substr(3);
  // The digits 1 to 9, or the superscripts 1, 2 and 3 in UTF-8.
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

bool names_a_device(std::string_view path) {
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
      (path[2] == '.' || path[2] == '?') && is_separator(path[3])) {
    const std::string_view rest = path.substr(4);
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view first = rest.substr(0, cut);
    const bool drive = first.size() == 2 && is_letter(first[0]) && first[1] == ':';
    const bool share = same_ignoring_case(first, "UNC");
    const bool volume = first.size() > 7 && same_ignoring_case(first.substr(0, 7), "VOLUME{");
    // "\\.\C:" alone is the volume; "\\.\C:\" and below its files.
    if (!(drive || share || volume) || cut == std::string_view::npos) return true;
  }
  const std::size_t last = path.find_last_of("\\/");
  std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
  // "C:NUL" is NUL in drive C's current folder.
  if (last == std::string_view::npos && name.size() >= 2 && is_letter(name[0]) && name[1] == ':')
    name.remove_prefix(2);
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return reserved_name(name);
}
