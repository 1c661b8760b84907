// The Windows host's small steps under the month files and PDFs, each
// against what the system answers: a file another program holds for a
// moment (an indexer, a virus scanner) is waited for in every move and
// removal; a path on a network share keeps its server in the unlimited
// form; the end of a file or pipe given as standard input ends the input
// instead of giving keys for ever; and a file tepa-pdf has read is let go
// at once, so another program may open it for itself while the run goes
// on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/pdf_host.h"
#include "host/windows/busy_rename.h"
#include "host/windows/console_input.h"
#include "host/windows/file_calls.h"
#include "host/windows/win_path.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// What the fake system answers: each call of a move or removal takes the
// next error of `answers` (the last one again once they run out); the
// waits between the calls are counted, not slept.
struct fake_system {
  std::vector<DWORD> answers;
  int calls = 0;
  std::vector<DWORD> waits;
  DWORD next() {
    const DWORD e =
        answers[std::min<std::size_t>(static_cast<std::size_t>(calls), answers.size() - 1)];
    calls++;
    return e;
  }
};
fake_system fake;

BOOL answered(DWORD error) {
  SetLastError(error);
  return error == ERROR_SUCCESS;
}
BOOL WINAPI fake_move(LPCWSTR, LPCWSTR, DWORD) { return answered(fake.next()); }
BOOL WINAPI fake_delete(LPCWSTR) { return answered(fake.next()); }
// The rename by handle: the file cannot even be opened while it is held.
HANDLE WINAPI fake_open(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  SetLastError(fake.next());
  return INVALID_HANDLE_VALUE;
}
VOID WINAPI fake_sleep(DWORD ms) { fake.waits.push_back(ms); }

class WinBusySteps : public ::testing::Test {
 protected:
  void SetUp() override {
    real = file_calls();
    fake = fake_system{};
    win_file_calls& sys = file_calls();
    sys.move_file = fake_move;
    sys.delete_file = fake_delete;
    sys.create_file = fake_open;
    sys.sleep = fake_sleep;
  }
  void TearDown() override { file_calls() = real; }
  win_file_calls real{};
};

// Each step that meets a file held elsewhere (a sharing or lock violation,
// or the access denial Windows gives for a file open elsewhere) is made
// again after a growing wait, up to about a second in all: a file set aside
// and removed, a new file moved to a free name, and an old file replaced.
// An error of another kind is the answer at once.
TEST_F(WinBusySteps, EachMoveAndRemovalWaitsForAFileHeldForAMoment) {
  const std::wstring a = L"\\\\?\\C:\\kalender\\.alt-1", b = L"\\\\?\\C:\\kalender\\01_24.txt";
  const std::vector<std::pair<const char*, std::function<DWORD()>>> steps = {
      {"remove", [&] { return delete_path(a); }},
      {"move to a free name", [&] { return move_to_free_name(a, b); }},
      {"move replacing", [&] { return move_replacing(a, b); }},
  };
  struct row {
    const char* what;
    std::vector<DWORD> answers;
    DWORD result;
    int calls;
  };
  const std::vector<row> rows = {
      {"let go after three tries",
       {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
       ERROR_SUCCESS,
       4},
      {"held for good", {ERROR_SHARING_VIOLATION}, ERROR_SHARING_VIOLATION, busy_tries},
      {"the last try succeeds",
       {ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION,
        ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION,
        ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SUCCESS},
       ERROR_SUCCESS,
       10},
      {"no such file", {ERROR_FILE_NOT_FOUND}, ERROR_FILE_NOT_FOUND, 1},
      {"busy, then a disk error", {ERROR_LOCK_VIOLATION, ERROR_WRITE_FAULT}, ERROR_WRITE_FAULT, 2},
  };
  for (const auto& [name, step] : steps) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(name) + ": " + r.what);
      fake = fake_system{};
      fake.answers = r.answers;
      EXPECT_EQ(step(), r.result);
      EXPECT_EQ(fake.calls, r.calls);
      std::vector<DWORD> waits;
      for (int k = 1; k < r.calls; k++) waits.push_back(busy_wait_ms * static_cast<DWORD>(k));
      EXPECT_EQ(fake.waits, waits);
    }
  }
  // About a second in all before a held file counts as held for good.
  DWORD all = 0;
  for (int k = 1; k < busy_tries; k++) all += busy_wait_ms * static_cast<DWORD>(k);
  EXPECT_GE(all, 900u);
  EXPECT_LE(all, 1500u);
}

// The rename by handle: the file opens, and the rename answers with the
// next error; each move replacing after it is recorded with its flags.
HANDLE const opened = reinterpret_cast<HANDLE>(0x4242);
HANDLE WINAPI fake_open_ok(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return opened;
}
BOOL WINAPI fake_close(HANDLE) { return TRUE; }
BOOL WINAPI fake_rename_by_handle(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) {
  return answered(fake.next());
}
std::vector<DWORD> move_flags;
BOOL WINAPI fake_move_recorded(LPCWSTR, LPCWSTR, DWORD flags) {
  move_flags.push_back(flags);
  return TRUE;
}

// Where the system or its file system has no rename by handle (Windows
// before 10, FAT, a network share, wine), the old file is replaced by a
// move through to the disk instead; where the rename by handle failed for
// any other reason, that is the answer, and no move is tried.
TEST_F(WinBusySteps, WithoutARenameByHandleTheMoveReplacesThroughToTheDisk) {
  win_file_calls& sys = file_calls();
  sys.create_file = fake_open_ok;
  sys.close_handle = fake_close;
  sys.set_file_information = fake_rename_by_handle;
  sys.move_file = fake_move_recorded;
  struct row {
    DWORD error;
    bool falls_back;
  };
  const std::vector<row> rows = {
      {ERROR_INVALID_PARAMETER, true}, {ERROR_NOT_SUPPORTED, true},
      {ERROR_INVALID_FUNCTION, true},  {ERROR_CALL_NOT_IMPLEMENTED, true},
      {ERROR_DISK_FULL, false},        {ERROR_FILE_NOT_FOUND, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.error);
    fake = fake_system{};
    fake.answers = {r.error};
    move_flags.clear();
    const DWORD result = move_replacing(L"\\\\?\\C:\\k\\.neu-1-1", L"\\\\?\\C:\\k\\01_24.txt");
    if (r.falls_back) {
      EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_EQ(move_flags, std::vector<DWORD>{MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH});
    } else {
      EXPECT_EQ(result, r.error);
      EXPECT_TRUE(move_flags.empty());
    }
  }
}

// A month file's folder on a network share (\\server\share\...) keeps its
// server and share in the unlimited form (\\?\UNC\server\share\...), and
// the form gives back the path it stands for; a drive's path gets the
// prefix alone, and a path already unlimited or naming a device stays.
TEST(WinPath, TheUnlimitedFormOfDrivesSharesAndDevices) {
  struct row {
    const wchar_t* path;
    const wchar_t* unlimited;
    const wchar_t* back;  // the path the unlimited form stands for
  };
  const std::vector<row> rows = {
      {L"C:\\Kalender\\01_24.txt", L"\\\\?\\C:\\Kalender\\01_24.txt", L"C:\\Kalender\\01_24.txt"},
      {L"\\\\server\\share\\Kalender\\01_24.txt", L"\\\\?\\UNC\\server\\share\\Kalender\\01_24.txt",
       L"\\\\server\\share\\Kalender\\01_24.txt"},
      {L"\\\\?\\C:\\Kalender", L"\\\\?\\C:\\Kalender", L"C:\\Kalender"},
      {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share", L"\\\\server\\share"},
      {L"\\\\.\\pipe\\tepa", L"\\\\.\\pipe\\tepa", L"\\\\.\\pipe\\tepa"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(fs::path(r.path).string());
    EXPECT_EQ(unlimited(r.path), r.unlimited);
    EXPECT_EQ(limited(unlimited(r.path)), r.back);
    EXPECT_TRUE(is_full(r.path));
  }
  for (const wchar_t* relative : {L"Kalender\\01_24.txt", L"C:Kalender", L"\\Kalender", L"C:", L""})
    EXPECT_FALSE(is_full(relative)) << fs::path(relative).string();
}

// A folder's full path at every length around the usual limit of 260
// characters and far past it comes back whole, with nothing after it: a
// month file deep in folders is saved under its own name.
TEST(WinPath, AFullPathOfAnyLengthComesBackWhole) {
  for (const std::size_t length : {255u, 258u, 259u, 260u, 261u, 262u, 300u, 600u, 1200u}) {
    SCOPED_TRACE(length);
    std::wstring path = L"C:\\";
    while (path.size() < length) path += path.size() % 9 == 8 ? L'\\' : L'k';
    if (path.back() == L'\\') path.back() = L'k';
    EXPECT_EQ(full_path(path), path);
  }
}

// A file as standard input gives its bytes one by one and then its end,
// every time it is read again: an end that gave a NUL key instead would
// have the program read keys for ever. So does a pipe whose writer has
// closed; an open pipe with nothing in it gives the wait's end.
TEST(WinStreamInput, TheEndOfAFileOrPipeStaysTheEnd) {
  temp_dir here;
  ASSERT_FALSE(here.path.empty());
  for (const std::string text : {"9\r", ""}) {
    SCOPED_TRACE("a file of " + std::to_string(text.size()) + " bytes");
    const fs::path file = here.path / ("keys" + std::to_string(text.size()) + ".in");
    std::ofstream(file, std::ios::binary) << text;
    const HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    for (const char c : text) {
      const host_input got = stream_read_byte(in, false, -1);
      ASSERT_EQ(got.what, host_input::kind::byte);
      EXPECT_EQ(got.byte, static_cast<unsigned char>(c));
    }
    for (int k = 0; k < 3; k++)
      EXPECT_EQ(stream_read_byte(in, false, -1).what, host_input::kind::ended);
    CloseHandle(in);
  }

  HANDLE reader = nullptr, writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  EXPECT_EQ(stream_read_byte(reader, true, 0).what, host_input::kind::timeout);
  DWORD wrote = 0;
  ASSERT_TRUE(WriteFile(writer, "x", 1, &wrote, nullptr));
  CloseHandle(writer);
  const host_input got = stream_read_byte(reader, true, -1);
  ASSERT_EQ(got.what, host_input::kind::byte);
  EXPECT_EQ(got.byte, 'x');
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(stream_read_byte(reader, true, -1).what, host_input::kind::ended);
  CloseHandle(reader);
}

// A file tepa-pdf has read, whatever it found in it, is closed before the
// next: a program that opens it sharing nothing (a word processor saving
// it) gets it while the run goes on.
TEST(WinPdfRead, AFileReadIsLetGoAtOnce) {
  temp_dir here;
  ASSERT_FALSE(here.path.empty());
  struct row {
    const char* name;
    std::string bytes;
  };
  const std::vector<row> rows = {{"01_24.txt", "KALENDER\r\nZeile\r\n"}, {"leer.txt", ""}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path file = here.path / r.name;
    std::ofstream(file, std::ios::binary) << r.bytes;
    std::string contents;
    EXPECT_EQ(read_file(file.string(), contents), read_result::ok);
    EXPECT_EQ(contents, r.bytes);
    const HANDLE alone = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "still held: error " << GetLastError();
    if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
  }
}

// A file in a folder that is not there is missing, as a file that is not
// there is ("Datei nicht gefunden"), not unreadable; a pipe is no file in
// whatever case and with whichever slashes its name is written.
TEST(WinPdfRead, AMissingFolderAndAPipeInAnySpellingAreToldForWhatTheyAre) {
  temp_dir here;
  ASSERT_FALSE(here.path.empty());
  const std::string dir = here.path.string();
  struct row {
    std::string path;
    read_result result;
  };
  const std::vector<row> rows = {
      {dir + "\\kein_ordner\\01_24.txt", read_result::missing},
      {"\\\\.\\PIPE\\ohne-test-kein-server", read_result::not_a_file},
      {"//./Pipe/ohne-test-kein-server", read_result::not_a_file},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string contents = "stale";
    EXPECT_EQ(read_file(r.path, contents), r.result);
    EXPECT_EQ(contents, "");
  }
}

}  // namespace
