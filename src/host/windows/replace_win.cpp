// The Windows primitives under the shared way of replacing a file. Paths
// arrive as UTF-8 and are used in their unlimited (\\?\) form. The
// temporary file is hidden, marked temporary and set to be deleted when its
// handle closes, so a run that dies before the move leaves nothing; that
// disposition is cleared just before the move.
#include <aclapi.h>
#include <windows.h>

#include <climits>
#include <vector>

#include "host/replace.h"
#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"

namespace {

// The attributes a file keeps when it gets new content; the archive bit is
// set on every new content, so that backups by that bit take it.
constexpr DWORD kept_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A UTF-8 host path as the system's calls take it: full, in the unlimited
// form; empty when the system cannot make it full.
std::wstring long_form(const std::string& path) {
  const std::wstring full = full_path(wide_from_utf8(path));
  return full.empty() ? std::wstring() : unlimited(full);
}

// The kind of file the attributes describe: a folder is "other".
file_kind kind_of(DWORD attributes) {
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? file_kind::other : file_kind::regular;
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

// Sets or clears the deletion of the open file when its last handle
// closes; false when the file system cannot do this.
bool set_delete_on_close(HANDLE h, bool on) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = on ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

class windows_replace final : public replace_host {
 public:
  // Asked of a directory search, which reads the entry itself (a link is
  // not followed) and gives the name as the file system spells it; a link's
  // target is opened through it and asked for its final path.
  file_facts look(const std::string& path) override {
    file_facts f;
    // A wildcard would have the search below match some other name.
    const std::wstring w = long_form(path);
    if (w.empty() || path.find_first_of("*?") != std::string::npos) return f;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(w.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        f.kind = file_kind::missing;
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
      const DWORD error = GetLastError();
      f.target_kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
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

  const char* separators() override { return "\\/"; }

  // CREATE_NEW, hidden and temporary, set to go when its handle closes. The
  // handle given out is an index into handles_, reusing a free slot.
  int create_exclusive(const std::string& path, bool& exists) override {
    const HANDLE h =
        CreateFileW(long_form(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
      return -1;
    }
    exists = false;
    // Where a file system cannot do this, a file left by a dead run goes
    // with the next run's tidying instead.
    set_delete_on_close(h, true);
    for (std::size_t k = 0; k < handles_.size(); k++) {
      if (handles_[k] == INVALID_HANDLE_VALUE) {
        handles_[k] = h;
        return static_cast<int>(k);
      }
    }
    handles_.push_back(h);
    return static_cast<int>(handles_.size() - 1);
  }

  // At most 1 GiB at a time, as one WriteFile takes a 32-bit count.
  long long write_some(int handle, const char* data, std::size_t n) override {
    const DWORD chunk = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
    DWORD wrote = 0;
    if (!WriteFile(at(handle), data, chunk, &wrote, nullptr)) return -1;
    return wrote;
  }

  bool sync(int handle) override { return FlushFileBuffers(at(handle)) != 0; }

  // The new file takes the access rights of its folder; owners are not
  // carried over.
  bool set_owner(int, std::int64_t, std::int64_t) override { return true; }

  // The archive bit always, the old file's kept attributes where there is
  // one; a read-only old file never gets this far.
  bool set_bits(int handle, const file_facts& facts, bool old) override {
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (old ? facts.bits & kept_attributes : 0);
    return SetFileInformationByHandle(at(handle), FileBasicInfo, &info, sizeof info) != 0;
  }

  bool make_permanent(int handle) override { return set_delete_on_close(at(handle), false); }

  bool close(int handle) override {
    const HANDLE h = at(handle);
    handles_[static_cast<std::size_t>(handle)] = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

  // MoveFileEx replacing the existing file, through to the disk; the errors
  // of a file system that cannot replace count as refused.
  moved rename_over(const std::string& from, const std::string& to) override {
    if (MoveFileExW(long_form(from).c_str(), long_form(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return moved::done;
    switch (GetLastError()) {
      case ERROR_NOT_SUPPORTED:
      case ERROR_INVALID_FUNCTION:
      case ERROR_ALREADY_EXISTS:
      case ERROR_FILE_EXISTS:
        return moved::refused;
      default:
        return moved::failed;
    }
  }

  // MoveFileEx without replacing: fails where anything stands at `to`.
  bool rename_new(const std::string& from, const std::string& to) override {
    return MoveFileExW(long_form(from).c_str(), long_form(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }

  bool remove(const std::string& path) override {
    return DeleteFileW(long_form(path).c_str()) != 0;
  }

  // Every entry a directory search gives ("." and ".." too), UTF-8; none
  // when the folder cannot be searched. An empty folder text is the working
  // directory.
  std::vector<std::string> names_in(const std::string& folder) override {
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

  long process_id() override { return static_cast<long>(GetCurrentProcessId()); }

  // A process that cannot be opened for lack of rights runs; one that can
  // be opened runs while its exit code is still STILL_ACTIVE.
  bool process_alive(long pid) override {
    const HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (p == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(p, &code) && code == STILL_ACTIVE;
    CloseHandle(p);
    return running;
  }

  // The largest id the interface's long holds.
  long largest_process_id() override { return LONG_MAX; }

  // Nothing to do: MoveFileEx with MOVEFILE_WRITE_THROUGH returns only once
  // the rename is on the disk, and NTFS journals its metadata, so a rename
  // that returned survives a power cut by the system's own rules.
  bool sync_folder(const std::string&) override { return true; }

  // Until the causes are read from GetLastError, every failure is "other".
  replace_failure last_failure() override { return replace_failure::other; }

 private:
  // The metadata of a regular file from its attributes: they are its bits,
  // and only the read-only one keeps the user from writing it.
  static void facts_of(DWORD attributes, file_facts& f) {
    f.bits = attributes;
    f.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  }

  // The system handle behind a handle given out; INVALID_HANDLE_VALUE for
  // one that was never given or is closed.
  HANDLE at(int handle) const {
    if (handle < 0 || static_cast<std::size_t>(handle) >= handles_.size())
      return INVALID_HANDLE_VALUE;
    return handles_[static_cast<std::size_t>(handle)];
  }

  std::vector<HANDLE> handles_;
};

}  // namespace

replace_host& host_replace() {
  static windows_replace host;
  return host;
}
