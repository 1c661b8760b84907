#include "platform/windows/month_files_win.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/windows/wide_text.h"

namespace {

struct month_file {
  HANDLE file = INVALID_HANDLE_VALUE;  // the temporary file, open for writing
  std::wstring temp;                   // its path
  std::wstring target;                 // the month file's path, its name as found
  DWORD old_attributes = 0;            // the old file's, 0 when there was none
};

// Open month files by handle; a handle is an index here.
std::vector<std::optional<month_file>> open_files;

month_file* by_handle(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= open_files.size()) return nullptr;
  auto& slot = open_files[static_cast<std::size_t>(handle)];
  return slot ? &*slot : nullptr;
}

// The attributes a file keeps when it is written anew.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::wstring full_path(const std::wstring& path) {
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return {};
  std::wstring full(need, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return {};
  full.resize(got);
  return full;
}

// A full path in the form that has no length limit (\\?\), for the calls
// that take it: the temporary file's name is longer than the month file's,
// and may pass MAX_PATH where the month file's path does not.
std::wstring unlimited(const std::wstring& full) {
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A name for the temporary file beside the month file that no other file
// has: made with CREATE_NEW, so an existing one is never taken over.
HANDLE new_temporary(const std::wstring& folder, std::wstring& temp) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    temp = folder + L"~tepa" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(serial++) + L".tmp";
    const HANDLE h = CreateFileW(unlimited(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

void forget(int handle) { open_files[static_cast<std::size_t>(handle)].reset(); }

}  // namespace

int win_month_open(const std::string& dos_path) {
  // A name is needed: a path ending in a separator names a folder.
  if (dos_path.empty() || dos_path.back() == '\\' || dos_path.back() == '/') return -1;
  month_file f;
  f.target = full_path(wide_from_cp437(dos_path));
  // A device (CON, NUL, ...) comes back as \\.\NAME: no month file.
  if (f.target.size() < 3 || f.target.rfind(L"\\\\.\\", 0) == 0) return -1;
  const std::size_t slash = f.target.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 == f.target.size()) return -1;
  const std::wstring folder = f.target.substr(0, slash + 1);

  const DWORD attributes = GetFileAttributesW(unlimited(f.target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return -1;
    // The system matches names without regard to case; the file keeps the
    // spelling it has.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(unlimited(f.target).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      f.target = folder + found.cFileName;
    }
    f.old_attributes = attributes & kept_attributes;
    if (f.old_attributes == 0) f.old_attributes = FILE_ATTRIBUTE_NORMAL;
  }

  // The temporary file lies in the same folder, so moving it into place is
  // a rename on one volume. A missing folder fails here.
  f.file = new_temporary(folder, f.temp);
  if (f.file == INVALID_HANDLE_VALUE) return -1;

  for (std::size_t k = 0; k < open_files.size(); k++) {
    if (!open_files[k]) {
      open_files[k] = std::move(f);
      return static_cast<int>(k);
    }
  }
  open_files.emplace_back(std::move(f));
  return static_cast<int>(open_files.size() - 1);
}

bool win_month_write(int handle, const void* data, std::size_t n) {
  month_file* f = by_handle(handle);
  if (f == nullptr) return false;
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const DWORD chunk = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
    DWORD wrote = 0;
    if (!WriteFile(f->file, bytes, chunk, &wrote, nullptr) || wrote == 0) return false;
    bytes += wrote;
    n -= wrote;
  }
  return true;
}

bool win_month_close(int handle) {
  month_file* f = by_handle(handle);
  if (f == nullptr) return false;
  // On the disk first, then in place: a crash in between leaves the old
  // file and a stray temporary one, never a cut calendar.
  bool ok = FlushFileBuffers(f->file) != 0;
  ok = CloseHandle(f->file) != 0 && ok;
  ok = ok && MoveFileExW(unlimited(f->temp).c_str(), unlimited(f->target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    DeleteFileW(unlimited(f->temp).c_str());
  } else if (f->old_attributes != 0) {
    SetFileAttributesW(unlimited(f->target).c_str(), f->old_attributes);
  }
  forget(handle);
  return ok;
}

void win_month_discard(int handle) {
  month_file* f = by_handle(handle);
  if (f == nullptr) return;
  CloseHandle(f->file);
  DeleteFileW(unlimited(f->temp).c_str());
  forget(handle);
}
