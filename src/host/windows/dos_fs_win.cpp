// Windows seen as the DOS machine it descends from: its drives and their
// current directories, its PATH as it is, existence and letter case left to
// the system. Text crosses as UTF-16 and is CP437 on the program's side; a
// folder whose name has a character the code page lacks is shown with a '?'
// for it and found again through the place handed out for it.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "host/given_places.h"
#include "host/month_files.h"
#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"

namespace {

// A letter a to z in upper case; any other character as its low byte.
char upper(wchar_t ch) {
  return ch >= L'a' && ch <= L'z' ? static_cast<char>(ch - L'a' + 'A') : static_cast<char>(ch);
}

// Whether a character is a drive letter, A to Z in either case.
bool is_letter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// Reads a variable of the process environment into `value`; false (and
// `value` empty) when it is not set. A variable set to nothing is set.
bool environment(const wchar_t* name, std::wstring& value) {
  // A variable set to nothing also gives 0, without an error of its own.
  SetLastError(ERROR_SUCCESS);
  const DWORD need = GetEnvironmentVariableW(name, nullptr, 0);
  if (need == 0) {
    value.clear();
    return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  value.assign(need, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), need);
  value.resize(got < need ? got : 0);
  return true;
}

// The non-empty components of a path, split at '\\' and '/'.
template <class text>
std::vector<text> components(const text& path) {
  std::vector<text> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= path.size(); k++) {
    if (k == path.size() || path[k] == '\\' || path[k] == '/') {
      if (k > start) parts.push_back(path.substr(start, k - start));
      start = k + 1;
    }
  }
  return parts;
}

// The place for the full host path `full` that the view hands out under
// the spelling its components have in the code page.
given_place place_of(const std::wstring& full) {
  std::vector<std::string> host;
  for (const std::wstring& part : components(full)) host.push_back(utf8_from_wide(part));
  return {dos_components(host), utf8_from_wide(full)};
}

// A DOS path as the system takes it: where it begins, in any letter case,
// with a place the view handed out (a folder whose name the code page
// could not spell whole), that place's host folder and the rest of the
// path after it; else the path itself.
std::wstring host_text(const std::string& dos_path) {
  const std::vector<std::string> dos = components(dos_path);
  const bool full =
      dos_path.size() >= 3 && dos_path[1] == ':' && (dos_path[2] == '\\' || dos_path[2] == '/');
  const given_place* place = full ? given_prefix(dos) : nullptr;
  if (place == nullptr) return wide_from_cp437(dos_path);
  std::wstring host = wide_from_utf8(place->host);
  for (std::size_t k = place->dos.size(); k < dos.size(); k++) {
    if (host.empty() || host.back() != L'\\') host += L'\\';
    host += wide_from_cp437(dos[k]);
  }
  if (dos_path.back() == '\\' || dos_path.back() == '/') host += L'\\';
  return host;
}

// The full host path of a DOS path, UTF-8; empty for a device (CON, NUL,
// ... come back as \\.\NAME) or a path the system cannot make full.
std::string host_form(const std::string& dos_path) {
  const std::wstring full = full_path(host_text(dos_path));
  if (full.size() < 3 || full.rfind(L"\\\\.\\", 0) == 0) return {};
  return utf8_from_wide(full);
}

class windows_view final : public month_file_view {
 public:
  // The working directory's drive. A working directory on a network share
  // (\\server\share) has none; the system drive stands in for it then.
  char current_drive() const override {
    const std::wstring cwd = full_path(L".");
    if (cwd.size() >= 2 && cwd[1] == L':' && is_letter(cwd[0])) return upper(cwd[0]);
    std::wstring system;
    if (environment(L"SystemDrive", system) && system.size() >= 2 && is_letter(system[0]))
      return upper(system[0]);
    return 'C';
  }

  // The system keeps a current directory per drive; the full path of the
  // bare drive "D:" is that directory. One whose spelling has a '?' is
  // handed out as a place, so that the program's path leads back to it.
  std::string current_dir(char drive) const override {
    const wchar_t drive_name[3] = {static_cast<wchar_t>(static_cast<unsigned char>(drive)), L':',
                                   0};
    if (!is_letter(drive_name[0])) return "";
    const std::wstring full = full_path(drive_name);
    bool complete = true;
    std::string dir = cp437_from_wide(full, complete);
    // "D:\dir\sub" without the drive and the root's backslash.
    if (dir.size() < 3 || dir[1] != ':' || dir[2] != '\\') return "";
    if (!complete) hand_out({place_of(full)});
    dir.erase(0, 3);
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
  }

  // Asked of the attributes, not of a directory search: wildcards in a name
  // match nothing. The full path goes in its unlimited form, so that a folder
  // deeper than the usual 260 characters is found too.
  bool find_first(const std::string& path) const override {
    const std::wstring host = host_text(path);
    if (host.find_first_of(L"*?") != std::wstring::npos) return false;
    const std::wstring full = full_path(host);
    return !full.empty() && GetFileAttributesW(unlimited(full).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // PATH as the system has it. An entry in double quotes ("C:\Program
  // Files\Kal", which the system accepts) is used without them; one that
  // holds a ';' within its quotes cannot be written in a DOS PATH and is left
  // out. An entry with characters CP437 lacks is handed out as a place under
  // its spelling with '?', and two such entries that the '?' would make one
  // ("€URO" and "–URO") are kept apart by a '.' as keep_apart says.
  std::string path_variable() const override {
    std::wstring path;
    if (!environment(L"PATH", path)) return "";
    std::string dos;
    bool first = true, quoted = false, has_semicolon = false;
    std::wstring entry;
    std::vector<given_place> places;
    // The working directory, handed out with the same search, comes first
    // when it is such a place.
    std::vector<given_place> before;
    bool cwd_complete = true;
    const std::wstring cwd = full_path(L".");
    cp437_from_wide(cwd, cwd_complete);
    if (!cwd_complete) before.push_back(place_of(cwd));
    for (std::size_t k = 0; k <= path.size(); k++) {
      const bool end = k == path.size();
      const wchar_t ch = end ? L';' : path[k];
      if (ch == L'"') {
        quoted = !quoted;
      } else if (ch == L';' && (!quoted || end)) {
        if (!has_semicolon) {
          if (!first) dos += ';';
          bool complete = true;
          std::string text = cp437_from_wide(entry, complete);
          const std::wstring full = complete ? std::wstring() : full_path(entry);
          if (!full.empty()) {
            given_place place = place_of(full);
            keep_apart(place, text, before);
            before.push_back(place);
            places.push_back(std::move(place));
          }
          dos += text;
          first = false;
        }
        entry.clear();
        has_semicolon = false;
      } else {
        has_semicolon = has_semicolon || ch == L';';
        entry += ch;
      }
    }
    hand_out(std::move(places));
    return dos;
  }

 private:
  // The system matches names without regard to case itself, so the full
  // path serves as it is; one that is only a folder ("D:\") names no file.
  std::string host_file(const std::string& dos_path) const override {
    const std::string host = host_form(dos_path);
    return host.empty() || host.back() == '\\' ? std::string() : host;
  }

  std::string host_folder(const std::string& dos_dir) const override {
    std::string host = host_form(dos_dir.empty() ? std::string(".") : dos_dir);
    if (!host.empty() && host.back() != '\\') host += '\\';
    return host;
  }
};

}  // namespace

dos_view& host_dos() {
  static windows_view view;
  return view;
}
