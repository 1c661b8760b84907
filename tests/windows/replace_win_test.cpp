// The Windows replace host as the system sees it: the calls it makes,
// traced through its table of file calls, and a call made to fail or to meet
// a busy file on request; the files themselves are real, in a folder of the
// test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "host/replace.h"
#include "host/windows/busy_rename.h"
#include "host/windows/file_calls.h"
#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"
#include "support/files.h"
#include "win_place.h"

namespace fs = std::filesystem;

namespace {

// What the traced calls saw, and what they are to do instead of the
// system's answer.
struct call_log {
  // Each call that made a file: its path, sharing, disposition and flags.
  struct made {
    std::wstring path;
    DWORD share;
    DWORD disposition;
    DWORD flags;
  };
  std::vector<made> creates;
  HANDLE temp = INVALID_HANDLE_VALUE;  // the last temporary file made
  // In order: "flush temp", "close temp", "rename-ex <flags>",
  // "move <flags>".
  std::vector<std::string> events;
  std::vector<DWORD> waits;  // each wait asked for, in ms; none is waited

  bool plant = false;    // a file is planted at the next temporary name
  std::wstring planted;  // where it was, as the host named it
  int busy_moves = 0;    // replacing moves still to fail with move_error
  DWORD move_error = ERROR_SHARING_VIOLATION;
  int busy_handle_renames = 0;         // renames by handle still to be busy
  bool handle_rename_missing = false;  // the system has no rename by handle
  // Errors the calls on the temporary file fail with (0: none).
  DWORD create_error = 0;
  DWORD write_error = 0;
  DWORD close_error = 0;
  DWORD open_process_error = 0;  // OpenProcess fails with this
};

call_log calls;
win_file_calls real;  // the table as the test found it

bool is_temporary(LPCWSTR path) {
  const std::wstring p = path;
  return p.find(L"\\.neu-") != std::wstring::npos;
}

HANDLE WINAPI traced_create(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                            DWORD disposition, DWORD flags, HANDLE model) {
  const bool making = disposition != OPEN_EXISTING;
  if (making && calls.plant && is_temporary(path)) {
    calls.plant = false;
    calls.planted = path;
    std::ofstream(fs::path(limited(path)), std::ios::binary) << "planted";
  }
  if (making) calls.creates.push_back({path, share, disposition, flags});
  if (making && is_temporary(path) && calls.create_error != 0) {
    SetLastError(calls.create_error);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE h = real.create_file(path, access, share, sa, disposition, flags, model);
  if (making && is_temporary(path) && h != INVALID_HANDLE_VALUE) calls.temp = h;
  return h;
}

BOOL WINAPI traced_flush(HANDLE h) {
  calls.events.push_back(h == calls.temp ? "flush temp" : "flush other");
  return real.flush_file_buffers(h);
}

// FileRenameInfoEx (class 22) is logged with its flags, and answers as the
// log says: busy, missing, or as the system does.
BOOL WINAPI traced_set_information(HANDLE h, FILE_INFO_BY_HANDLE_CLASS what, LPVOID info,
                                   DWORD size) {
  if (static_cast<int>(what) == 22) {
    DWORD flags = 0;
    std::memcpy(&flags, info, sizeof flags);
    calls.events.push_back("rename-ex " + std::to_string(flags));
    if (calls.busy_handle_renames > 0) {
      calls.busy_handle_renames--;
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
    if (calls.handle_rename_missing) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  return real.set_file_information(h, what, info, size);
}

BOOL WINAPI traced_close(HANDLE h) {
  const bool temp = h == calls.temp;
  if (temp) {
    calls.events.push_back("close temp");
    // The system may give the value to the next handle it opens.
    calls.temp = INVALID_HANDLE_VALUE;
  }
  const BOOL closed = real.close_handle(h);
  if (temp && calls.close_error != 0) {
    SetLastError(calls.close_error);
    return FALSE;
  }
  return closed;
}

BOOL WINAPI traced_write(HANDLE h, LPCVOID data, DWORD n, LPDWORD done, LPOVERLAPPED o) {
  if (h == calls.temp && calls.write_error != 0) {
    SetLastError(calls.write_error);
    return FALSE;
  }
  return real.write_file(h, data, n, done, o);
}

BOOL WINAPI traced_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
  calls.events.push_back("move " + std::to_string(flags));
  if ((flags & MOVEFILE_REPLACE_EXISTING) && calls.busy_moves > 0) {
    calls.busy_moves--;
    SetLastError(calls.move_error);
    return FALSE;
  }
  return real.move_file(from, to, flags);
}

HANDLE WINAPI traced_open_process(DWORD access, BOOL inherit, DWORD pid) {
  if (calls.open_process_error != 0) {
    SetLastError(calls.open_process_error);
    return nullptr;
  }
  return real.open_process(access, inherit, pid);
}

VOID WINAPI traced_sleep(DWORD ms) { calls.waits.push_back(ms); }

// A folder of the test's own, with the host's calls traced while the test
// runs and put back after it.
class WinReplaceCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path.empty());
    real = file_calls();
    calls = call_log{};
    win_file_calls& sys = file_calls();
    sys.create_file = traced_create;
    sys.flush_file_buffers = traced_flush;
    sys.set_file_information = traced_set_information;
    sys.close_handle = traced_close;
    sys.move_file = traced_move;
    sys.open_process = traced_open_process;
    sys.sleep = traced_sleep;
    sys.write_file = traced_write;
  }
  void TearDown() override { file_calls() = real; }

  std::string host_path(const std::string& name) const {
    return utf8_from_wide((tmp.path / name).wstring());
  }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(tmp.path / name, std::ios::binary) << text;
  }
  // Replaces the file `name` with `text` as the program does; true when
  // the new text stands. `failure` gets the cause of a failure.
  bool replace(const std::string& name, const std::string& text,
               replace_failure* failure = nullptr) {
    replacement r;
    bool ok = replace_begin(host, host_path(name), r);
    if (ok && !replace_write(host, r, text.data(), text.size())) {
      replace_abandon(host, r);
      ok = false;
    }
    ok = ok && replace_commit(host, r);
    if (failure != nullptr) *failure = r.failure;
    return ok;
  }

  temp_dir tmp;
  replace_host& host = host_replace();
};

// A file planted at the temporary name (a link there, or a file of another
// user's) is never opened over: the next name is tried, the planted file
// keeps its bytes. Each temporary file is made new, with no sharing, hidden
// and temporary by the program itself (wine hides every dot-file of its
// own accord, so its attributes could not tell).
TEST_F(WinReplaceCalls, TheTemporaryFileIsMadeNewHiddenAndUnsharedAndATakenNameIsPassedOver) {
  put("01_24.txt", "old");
  calls.plant = true;
  ASSERT_TRUE(replace("01_24.txt", "new"));
  EXPECT_EQ(slurp(tmp.path / "01_24.txt"), "new");
  ASSERT_FALSE(calls.planted.empty());
  const fs::path planted = limited(calls.planted);
  EXPECT_EQ(slurp(planted), "planted");
  ASSERT_EQ(calls.creates.size(), 2u);
  EXPECT_EQ(calls.creates[0].path, calls.planted);
  EXPECT_NE(calls.creates[1].path, calls.planted);
  for (const call_log::made& m : calls.creates) {
    EXPECT_EQ(m.disposition, static_cast<DWORD>(CREATE_NEW));
    EXPECT_EQ(m.share, 0u);
    EXPECT_TRUE(m.flags & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(m.flags & FILE_ATTRIBUTE_TEMPORARY);
  }
  fs::remove(planted);
  EXPECT_EQ(names_in(tmp.path), "01_24.txt");
}

// The new text is on the disk before it takes the old file's place: the
// temporary file is flushed, then closed, then moved. The move goes by
// handle with POSIX semantics and replace-if-exists where the system has
// it; where it does not, by MoveFileEx replacing and through to the disk.
TEST_F(WinReplaceCalls, TheNewTextIsFlushedBeforeTheMoveAndTheMoveReplacesThroughToTheDisk) {
  put("02_24.txt", "old");
  calls.handle_rename_missing = true;
  ASSERT_TRUE(replace("02_24.txt", "new"));
  EXPECT_EQ(slurp(tmp.path / "02_24.txt"), "new");
  const std::string ex = "rename-ex " + std::to_string(0x1 | 0x2);
  const std::string move =
      "move " + std::to_string(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  EXPECT_EQ(calls.events, (std::vector<std::string>{"flush temp", "close temp", ex, move}));
}

// A close that fails (a write the file system could not finish) fails the
// replacement: the old file stays as it was, and no temporary file stays.
TEST_F(WinReplaceCalls, AFailedCloseLeavesTheOldFileAsItWas) {
  put("03_24.txt", "old");
  calls.close_error = ERROR_DISK_FULL;
  EXPECT_FALSE(replace("03_24.txt", "new"));
  EXPECT_EQ(slurp(tmp.path / "03_24.txt"), "old");
  EXPECT_EQ(names_in(tmp.path), "03_24.txt");
}

// A failure tells its cause from the system's error, whichever step met
// it: no room, no right to write (a write-protected medium too), a file
// another program holds (no matter of rights, also where the system reports
// it as an access denial at the move), or another cause.
TEST_F(WinReplaceCalls, AFailureTellsItsCauseFromTheSystemsError) {
  struct row {
    const char* what;
    DWORD create_error, write_error, close_error, move_error;
    replace_failure cause;
  };
  const std::vector<row> rows = {
      {"disk full at the write", 0, ERROR_DISK_FULL, 0, 0, replace_failure::no_space},
      {"disk full at the close", 0, 0, ERROR_HANDLE_DISK_FULL, 0, replace_failure::no_space},
      {"file too large", 0, ERROR_FILE_TOO_LARGE, 0, 0, replace_failure::no_space},
      {"quota used up", 0, 1295, 0, 0, replace_failure::no_space},
      {"no right to make a file", ERROR_ACCESS_DENIED, 0, 0, 0, replace_failure::no_permission},
      {"write-protected medium", ERROR_WRITE_PROTECT, 0, 0, 0, replace_failure::no_permission},
      {"an I/O error", 0, ERROR_CRC, 0, 0, replace_failure::other},
      {"held, denied", 0, 0, 0, ERROR_ACCESS_DENIED, replace_failure::in_use},
      {"held, sharing", 0, 0, 0, ERROR_SHARING_VIOLATION, replace_failure::in_use},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    put("05_24.txt", "old");
    calls = call_log{};
    calls.handle_rename_missing = true;
    calls.create_error = r.create_error;
    calls.write_error = r.write_error;
    calls.close_error = r.close_error;
    calls.move_error = r.move_error;
    calls.busy_moves = r.move_error != 0 ? 1000 : 0;
    replace_failure cause = replace_failure::none;
    EXPECT_FALSE(replace("05_24.txt", "new", &cause));
    EXPECT_EQ(cause, r.cause);
    EXPECT_EQ(slurp(tmp.path / "05_24.txt"), "old");
    EXPECT_EQ(names_in(tmp.path), "05_24.txt");
  }
}

// A move to a free name never replaces what stands there.
TEST_F(WinReplaceCalls, AMoveToAFreeNameNeverReplaces) {
  put("a", "A");
  put("b", "B");
  EXPECT_FALSE(host.rename_new(host_path("a"), host_path("b")));
  EXPECT_EQ(slurp(tmp.path / "a"), "A");
  EXPECT_EQ(slurp(tmp.path / "b"), "B");
  EXPECT_TRUE(host.rename_new(host_path("a"), host_path("c")));
  EXPECT_EQ(names_in(tmp.path), "b c");
}

// A move over a file another program holds for a moment is tried again
// with growing waits, about a second in all, and then given up (the old
// file as it was); an error that no wait cures is not tried again; a file
// system that will not rename over a file has the old one step aside.
TEST_F(WinReplaceCalls, AMoveThatMeetsABusyFileIsTriedAgainForAboutASecond) {
  struct row {
    const char* what;
    int busy_moves;
    DWORD error;
    int busy_handle_renames;
    bool replaced;
    std::size_t tries;  // moves replacing the old file
  };
  const std::vector<row> rows = {
      {"busy three times", 3, ERROR_SHARING_VIOLATION, 0, true, 4},
      {"held for good", 1000, ERROR_SHARING_VIOLATION, 0, false, busy_tries},
      {"denied for good", 1000, ERROR_ACCESS_DENIED, 0, false, busy_tries},
      {"locked for good", 1000, ERROR_LOCK_VIOLATION, 0, false, busy_tries},
      {"no such folder", 1000, ERROR_PATH_NOT_FOUND, 0, false, 1},
      {"refused: aside and back", 1, ERROR_NOT_SUPPORTED, 0, true, 1},
      {"the rename by handle busy twice", 0, 0, 2, true, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    put("04_24.txt", "old");
    calls = call_log{};
    calls.handle_rename_missing = true;
    calls.busy_moves = r.busy_moves;
    calls.move_error = r.error;
    calls.busy_handle_renames = r.busy_handle_renames;
    EXPECT_EQ(replace("04_24.txt", "new"), r.replaced);
    EXPECT_EQ(slurp(tmp.path / "04_24.txt"), r.replaced ? "new" : "old");
    EXPECT_EQ(names_in(tmp.path), "04_24.txt");
    const std::string replacing =
        "move " + std::to_string(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    EXPECT_EQ(
        static_cast<std::size_t>(std::count(calls.events.begin(), calls.events.end(), replacing)),
        r.tries);
    // Each wait longer than the one before, about a second when given up.
    for (std::size_t k = 1; k < calls.waits.size(); k++)
      EXPECT_GT(calls.waits[k], calls.waits[k - 1]);
    const DWORD waited = std::accumulate(calls.waits.begin(), calls.waits.end(), DWORD{0});
    const std::size_t busy_steps = r.tries - 1 + static_cast<std::size_t>(r.busy_handle_renames);
    EXPECT_EQ(calls.waits.size(), busy_steps);
    if (r.tries == busy_tries) {
      EXPECT_GE(waited, 800u);
      EXPECT_LE(waited, 1500u);
    }
  }
}

// A process runs while its exit code says so, also for one that cannot be
// opened for lack of rights; one that has ended is no longer running though
// a handle to it is still held (here, by the test).
TEST_F(WinReplaceCalls, AProcessThatEndedIsDeadWhileItsHandleIsHeld) {
  std::wstring command = L"\"" + fs::path(OHNE_HOLD_FILE).wstring() + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  EXPECT_FALSE(host.process_alive(static_cast<long>(pi.dwProcessId)));
  EXPECT_TRUE(host.process_alive(static_cast<long>(GetCurrentProcessId())));
  calls.open_process_error = ERROR_ACCESS_DENIED;
  EXPECT_TRUE(host.process_alive(static_cast<long>(pi.dwProcessId)));
  calls.open_process_error = ERROR_INVALID_PARAMETER;
  EXPECT_FALSE(host.process_alive(static_cast<long>(GetCurrentProcessId())));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// A handle never given out, or closed, is no file: every primitive fails on
// it instead of acting on some other handle.
TEST_F(WinReplaceCalls, AHandleNotGivenOutIsRefused) {
  bool exists = true;
  const int h = host.create_exclusive(host_path(".neu-1-0"), exists);
  ASSERT_GE(h, 0);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(host.close(h));
  file_facts none;
  for (const int bad : {h, h + 1, -1, 1 << 20}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(host.write_some(bad, "x", 1), -1);
    EXPECT_FALSE(host.sync(bad));
    EXPECT_FALSE(host.set_bits(bad, none, false));
    EXPECT_FALSE(host.make_permanent(bad));
    EXPECT_FALSE(host.close(bad));
  }
  EXPECT_EQ(names_in(tmp.path), "");
}

}  // namespace
