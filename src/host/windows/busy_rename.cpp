#include "host/windows/busy_rename.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "host/windows/file_calls.h"

namespace {

// FileRenameInfoEx and its flags, which the system headers give only to
// programs that require Windows 10; the program requires Vista and asks for
// the rename at run time. The class is the number Windows 10 gave it.
constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD rename_flag_replace_if_exists = 0x1;
constexpr DWORD rename_flag_posix_semantics = 0x2;

// FILE_RENAME_INFO as FileRenameInfoEx reads it: the flags in place of the
// ReplaceIfExists byte, in the same four bytes; the name follows the header.
struct rename_info_ex {
  DWORD flags;
  HANDLE root;
  DWORD name_bytes;
  WCHAR name[1];
};

// Whether a failed FileRenameInfoEx says the system or the file system has
// no such rename (Windows before 10 1709, FAT, network shares, wine), so that
// MoveFileExW has to do it.
bool rename_missing(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Renames the entry `from` (not what a link there leads to) over `to` by
// handle with POSIX semantics. Returns ERROR_SUCCESS or the error; `missing`
// tells that the system cannot rename this way.
DWORD rename_by_handle(const std::wstring& from, const std::wstring& to, bool& missing) {
  win_file_calls& sys = file_calls();
  missing = false;
  const HANDLE h = sys.create_file(from.c_str(), DELETE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  const std::size_t name_bytes = to.size() * sizeof(WCHAR);
  std::vector<unsigned char> buffer(offsetof(rename_info_ex, name) + name_bytes + sizeof(WCHAR));
  rename_info_ex head{};
  head.flags = rename_flag_replace_if_exists | rename_flag_posix_semantics;
  head.name_bytes = static_cast<DWORD>(name_bytes);
  std::memcpy(buffer.data(), &head, offsetof(rename_info_ex, name));
  std::memcpy(buffer.data() + offsetof(rename_info_ex, name), to.c_str(),
              name_bytes + sizeof(WCHAR));
  const bool done = sys.set_file_information(h, file_rename_info_ex, buffer.data(),
                                             static_cast<DWORD>(buffer.size())) != 0;
  const DWORD error = done ? ERROR_SUCCESS : GetLastError();
  sys.close_handle(h);
  missing = !done && rename_missing(error);
  return error;
}

// ERROR_SUCCESS for a call that succeeded, else the error it left.
DWORD result_of(BOOL ok) { return ok ? ERROR_SUCCESS : GetLastError(); }

}  // namespace

bool is_busy_error(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

DWORD while_busy(const std::function<DWORD()>& step) {
  DWORD error = step();
  for (int k = 1; k < busy_tries && is_busy_error(error); k++) {
    file_calls().sleep(busy_wait_ms * static_cast<DWORD>(k));
    error = step();
  }
  return error;
}

DWORD move_replacing(const std::wstring& from, const std::wstring& to) {
  return while_busy([&] {
    bool missing = false;
    const DWORD error = rename_by_handle(from, to, missing);
    if (!missing) return error;
    // The rename of a file on the same volume is logged by the file system
    // itself; write-through makes a move between volumes, done as a copy, go
    // to the disk before the call returns.
    return result_of(file_calls().move_file(from.c_str(), to.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  });
}

DWORD move_to_free_name(const std::wstring& from, const std::wstring& to) {
  return while_busy([&] {
    return result_of(file_calls().move_file(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH));
  });
}

DWORD delete_path(const std::wstring& path) {
  return while_busy([&] { return result_of(file_calls().delete_file(path.c_str())); });
}
