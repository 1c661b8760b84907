#include "host/windows/win_path.h"

#include <windows.h>

// Asked with room for the usual path at once, and again with the room the
// answer names when that was too little. Never asked for the size alone:
// wine's answer to that for a drive's own directory ("D:", with "=D:" set)
// corrupts the process's heap.
std::wstring full_path(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; attempt++) {
    const DWORD room = static_cast<DWORD>(full.size());
    const DWORD got = GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
    if (got == 0) return {};
    if (got < room) {
      full.resize(got);
      return full;
    }
    full.assign(got, L'\0');
  }
  return {};
}

namespace {

// Whether a character separates a path's folders.
bool separator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// Whether `path` begins with `prefix`.
bool starts(const std::wstring& path, const wchar_t* prefix) { return path.rfind(prefix, 0) == 0; }

}  // namespace

std::wstring unlimited(const std::wstring& full) {
  if (starts(full, L"\\\\?\\") || starts(full, L"\\\\.\\")) return full;
  if (starts(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring limited(const std::wstring& path) {
  if (starts(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (starts(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

bool is_full(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}
