// The Windows primitives under the shared way of replacing a file. Paths
// arrive as UTF-8 and are used in their unlimited (\\?\) form. The
// temporary file is hidden, marked temporary and set to be deleted when its
// handle closes, so a run that dies before the move leaves nothing; that
// disposition is cleared just before the move. The calls that make, write,
// move and remove files go through the table of file_calls(); a move or
// removal that meets a file another program holds for a moment is tried
// again (busy_rename).
#include <windows.h>

#include <climits>
#include <vector>

#include "host/replace.h"
#include "host/windows/busy_rename.h"
#include "host/windows/file_calls.h"
#include "host/windows/look_win.h"

namespace {

// The attributes a file keeps when it gets new content; the archive bit is
// set on every new content, so that backups by that bit take it.
constexpr DWORD kept_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Sets or clears the deletion of the open file when its last handle
// closes; false when the file system cannot do this.
bool set_delete_on_close(HANDLE h, bool on) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = on ? TRUE : FALSE;
  return file_calls().set_file_information(h, FileDispositionInfo, &info, sizeof info) != 0;
}

// Two errors the compiler's headers lack, by the numbers Windows gives
// them: a user's disk quota used up, and an operation that a folder cannot
// take.
constexpr DWORD error_disk_quota_exceeded = 1295;
constexpr DWORD error_directory_not_supported = 336;

// Why a replacement failed, as the user is told, from the system's error:
// no room (a full disk, a quota, a file too large for the file system), no
// right to write (also a write-protected medium), a folder where a file
// should be, a file another program holds open without sharing it (a
// rename that still met it after its waits reports a sharing violation);
// anything else is "other".
replace_failure failure_of(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case error_disk_quota_exceeded:
    case ERROR_FILE_TOO_LARGE:
      return replace_failure::no_space;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_NETWORK_ACCESS_DENIED:
      return replace_failure::no_permission;
    case error_directory_not_supported:
      return replace_failure::folder_in_the_way;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return replace_failure::in_use;
    default:
      return replace_failure::other;
  }
}

class windows_replace final : public replace_host {
 public:
  file_facts look(const std::string& path) override {
    DWORD error = ERROR_SUCCESS;
    file_facts f = look_at(path, error);
    if (f.kind == file_kind::unknown) error_ = error;
    return f;
  }

  const char* separators() override { return "\\/"; }

  // CREATE_NEW, hidden and temporary, set to go when its handle closes. The
  // handle given out is an index into handles_, reusing a free slot.
  int create_exclusive(const std::string& path, bool& exists) override {
    const HANDLE h = file_calls().create_file(
        long_form(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      error_ = GetLastError();
      exists = error_ == ERROR_FILE_EXISTS || error_ == ERROR_ALREADY_EXISTS;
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
    HANDLE* h = slot(handle);
    const DWORD chunk = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
    DWORD wrote = 0;
    if (h == nullptr || !kept(file_calls().write_file(*h, data, chunk, &wrote, nullptr))) return -1;
    return wrote;
  }

  bool sync(int handle) override {
    HANDLE* h = slot(handle);
    return h != nullptr && kept(file_calls().flush_file_buffers(*h));
  }

  // The new file takes the access rights of its folder; owners are not
  // carried over.
  bool set_owner(int, std::int64_t, std::int64_t) override { return true; }

  // The archive bit always, the old file's kept attributes where there is
  // one; a read-only old file never gets this far.
  bool set_bits(int handle, const file_facts& facts, bool old) override {
    HANDLE* h = slot(handle);
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (old ? facts.bits & kept_attributes : 0);
    return h != nullptr &&
           kept(file_calls().set_file_information(*h, FileBasicInfo, &info, sizeof info));
  }

  bool make_permanent(int handle) override {
    HANDLE* h = slot(handle);
    return h != nullptr && kept(set_delete_on_close(*h, false));
  }

  // The slot is free again whatever CloseHandle says.
  bool close(int handle) override {
    HANDLE* h = slot(handle);
    if (h == nullptr) return false;
    const HANDLE system_handle = *h;
    *h = INVALID_HANDLE_VALUE;
    return kept(file_calls().close_handle(system_handle));
  }

  // Replaces the existing file, by handle where the system can, else by
  // MoveFileEx through to the disk, waiting for a file that another program
  // holds for a moment (busy_rename); the errors of a file system that
  // cannot replace count as refused.
  moved rename_over(const std::string& from, const std::string& to) override {
    const DWORD error = move_replacing(long_form(from), long_form(to));
    if (error == ERROR_SUCCESS) return moved::done;
    // The temporary file was made beside the old one, so the folder may be
    // written: what still denies the move is another program holding the
    // old file, which no right of the user's would change.
    error_ = is_busy_error(error) ? ERROR_SHARING_VIOLATION : error;
    switch (error) {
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
    const DWORD error = move_to_free_name(long_form(from), long_form(to));
    error_ = is_busy_error(error) ? ERROR_SHARING_VIOLATION : error;
    return error == ERROR_SUCCESS;
  }

  bool remove(const std::string& path) override {
    error_ = delete_path(long_form(path));
    return error_ == ERROR_SUCCESS;
  }

  std::vector<std::string> names_in(const std::string& folder) override {
    return names_in_folder(folder);
  }

  long process_id() override { return static_cast<long>(GetCurrentProcessId()); }

  // A process that cannot be opened for lack of rights runs; one that can
  // be opened runs while its exit code is still STILL_ACTIVE.
  bool process_alive(long pid) override {
    win_file_calls& sys = file_calls();
    const HANDLE p =
        sys.open_process(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (p == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = sys.get_exit_code_process(p, &code) && code == STILL_ACTIVE;
    sys.close_handle(p);
    return running;
  }

  // The largest id the interface's long holds.
  long largest_process_id() override { return LONG_MAX; }

  // Nothing to do: the system flushes a rename by its own rules. NTFS
  // journals its metadata, so a rename of a file whose content was flushed
  // survives a power cut once it returned; MoveFileEx's write-through covers
  // a move done as a copy.
  bool sync_folder(const std::string&) override { return true; }

  // The error kept from the primitive that failed last.
  replace_failure last_failure() override { return failure_of(error_); }

 private:
  // The slot of an open handle given out, holding its system handle; null
  // for one that was never given out or is closed.
  HANDLE* slot(int handle) {
    error_ = ERROR_INVALID_HANDLE;
    if (handle < 0 || static_cast<std::size_t>(handle) >= handles_.size()) return nullptr;
    HANDLE* h = &handles_[static_cast<std::size_t>(handle)];
    return *h == INVALID_HANDLE_VALUE ? nullptr : h;
  }

  // Keeps the system's error of a call that failed for last_failure;
  // returns whether the call succeeded.
  bool kept(BOOL ok) {
    if (!ok) error_ = GetLastError();
    return ok != 0;
  }

  std::vector<HANDLE> handles_;
  DWORD error_ = ERROR_SUCCESS;  // the error of the primitive that failed last
};

}  // namespace

replace_host& host_replace() {
  static windows_replace host;
  return host;
}
