// What stands at a path on Windows and what a folder holds, as the replace
// host reports them: read from directory searches, which give an entry's
// own attributes and the name as the file system spells it.
#include "host/windows/look_win.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <aclapi.h>

#include <vector>

#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"

namespace {

// The kind of file the attributes describe.
file_kind kind_of(DWORD attributes) {
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? file_kind::folder : file_kind::regular;
}

// Whether the owner of what stands at `path` (the link itself) is the user
// running the program, the system or the administrators.
bool owned_by_user_or_system(const std::wstring& path) {
  const HANDLE h = CreateFileW(
      path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  const bool read = GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                    nullptr, nullptr, &sd) == ERROR_SUCCESS;
  CloseHandle(h);
  bool trusted = false;
  if (read && owner != nullptr) {
    trusted = IsWellKnownSid(owner, WinLocalSystemSid) ||
              IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    HANDLE token = nullptr;
    if (!trusted && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      DWORD need = 0;
      GetTokenInformation(token, TokenUser, nullptr, 0, &need);
      std::vector<unsigned char> buffer(need);
      if (need != 0 && GetTokenInformation(token, TokenUser, buffer.data(), need, &need))
        trusted = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid) != 0;
      CloseHandle(token);
    }
  }
  if (sd != nullptr) LocalFree(sd);
  return trusted;
}

// The metadata of a regular file from its attributes: they are its bits,
// and only the read-only one keeps the user from writing it.
void facts_of(DWORD attributes, file_facts& f) {
  f.bits = attributes;
  f.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

}  // namespace

std::wstring long_form(const std::string& path) {
  const std::wstring full = full_path(wide_from_utf8(path));
  return full.empty() ? std::wstring() : unlimited(full);
}

// Asked of a directory search, which reads the entry itself (a link is
// not followed) and gives the name as the file system spells it; a link's
// target is opened through it and asked for its final path.
file_facts look_at(const std::string& path, DWORD& error) {
  file_facts f;
  error = ERROR_SUCCESS;
  // A wildcard would have the search below match some other name.
  const std::wstring w = long_form(path);
  if (w.empty() || path.find_first_of("*?") != std::string::npos) {
    error = ERROR_INVALID_NAME;
    return f;
  }
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(w.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) f.kind = file_kind::missing;
    return f;
  }
  FindClose(search);
  const DWORD attributes = found.dwFileAttributes;
  // Only a symbolic link is a link here; other reparse points (files kept
  // in the cloud, deduplicated ones) are the files they stand for.
  const bool link =
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
  if (!link) {
    f.kind = kind_of(attributes);
    if (f.kind != file_kind::regular) return f;
    // The system matches names without regard to case; the file keeps the
    // spelling it has.
    const std::size_t cut = path.find_last_of("\\/");
    f.target = path.substr(0, cut + 1) + utf8_from_wide(found.cFileName);
    facts_of(attributes, f);
    return f;
  }
  f.kind = file_kind::link;
  f.link_trusted = owned_by_user_or_system(w);
  const HANDLE h = CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD target_error = GetLastError();
    f.target_kind = target_error == ERROR_FILE_NOT_FOUND || target_error == ERROR_PATH_NOT_FOUND
                        ? file_kind::missing
                        : file_kind::unknown;
    return f;
  }
  std::wstring final_path(32768, L'\0');
  const DWORD got =
      GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (got == 0 || got >= final_path.size() || !known) return f;
  final_path.resize(got);
  // The system gives the path back in the unlimited form; the target is
  // kept in the usual one.
  f.target = utf8_from_wide(limited(final_path));
  f.target_kind = kind_of(info.dwFileAttributes);
  facts_of(info.dwFileAttributes, f);
  return f;
}

std::vector<std::string> names_in_folder(const std::string& folder) {
  std::vector<std::string> names;
  const std::wstring dir = long_form(folder.empty() ? std::string(".\\") : folder);
  if (dir.empty()) return names;
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileW((dir + (dir.back() == L'\\' ? L"*" : L"\\*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(utf8_from_wide(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}
