/*
 * Makes paths absolute through the system, and adds, strips or recognises prefixes by their
 * leading characters alone.
 */
#include "platform/windows/win_path.h"

#include <windows.h>

std::wstring full_path(const std::wstring& path) {
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return {};
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  // The first call's count includes the terminator, a successful second one's does not; got >=
  // need means the path outgrew the buffer in between.
  if (got == 0 || got >= need) return {};
  full.resize(got);
  return full;
}

namespace {

bool separator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

bool starts(const std::wstring& path, const wchar_t* prefix) { return path.rfind(prefix, 0) == 0; }

}  // namespace

std::wstring unlimited(const std::wstring& full) {
  if (starts(full, L"\\\\?\\") || starts(full, L"\\\\.\\")) return full;
  if (starts(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring limited(const std::wstring& path) {
  // Must come before the shorter prefix, which matches too: \\?\UNC\srv\x becomes \\srv\x.
  if (starts(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (starts(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

bool is_full(const std::wstring& path) {
  // "C:x" fails here, since it depends on the drive's current directory.
  if (path.size() >= 3 && path[1] == L':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}
