/*
 * Sets up a scratch folder on another drive, swaps environment variables, and lists a folder's
 * names as one string. The first two are undone by destructors, so what a test changed lasts as
 * long as its object's scope.
 */
#include "win_place.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

second_drive::second_drive() {
  char given[4] = {};
  // The call returns the length without the NUL, so 1 means exactly one character: "E" is taken,
  // while "E:" (2) or an unset variable (0) leads to the search for a free letter.
  if (GetEnvironmentVariableA("OHNE_SECOND_DRIVE", given, sizeof given) == 1) {
    letter = given[0];
  } else {
    const DWORD used = GetLogicalDrives();
    for (char l = 'D'; l <= 'Y' && letter == 0; l++) {
      if (used & (1u << (l - 'A'))) continue;
      defined_ =
          fs::temp_directory_path() / ("ohne-drive-" + std::to_string(GetCurrentProcessId()));
      CreateDirectoryW(defined_.c_str(), nullptr);
      const wchar_t drive_name[3] = {static_cast<wchar_t>(l), L':', 0};
      if (DefineDosDeviceW(0, drive_name, defined_.c_str())) letter = l;
    }
  }
  if (letter == 0) return;
  static unsigned serial = 0;
  folder =
      drive() + "\\ohne-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
  fs::create_directory(folder);
}

second_drive::~second_drive() {
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
  if (defined_.empty() || letter == 0) return;
  const wchar_t drive_name[3] = {static_cast<wchar_t>(letter), L':', 0};
  // The exact match removes only the definition that points to this target. The directory can go
  // afterwards because remove_all has already emptied it of the fresh folder.
  DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive_name, defined_.c_str());
  RemoveDirectoryW(defined_.c_str());
}

namespace {

std::optional<std::wstring> get_env(const std::wstring& name) {
  const DWORD need = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  // The needed size counts the NUL, so a variable set to nothing gives 1 and comes back as an
  // empty string; 0 is taken as not set.
  if (need == 0) return std::nullopt;
  std::wstring value(need, L'\0');
  value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), need));
  return value;
}

void set_env(const std::wstring& name, const std::optional<std::wstring>& value) {
  SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
}

}  // namespace

env_setting::env_setting(const std::wstring& n, const std::optional<std::wstring>& value)
    : name(n), old(get_env(n)) {
  set_env(name, value);
}

env_setting::~env_setting() { set_env(name, old); }

std::string names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
  return all;
}
