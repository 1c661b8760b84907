// The files tepa-pdf reads on Windows: a device or pipe is refused by its
// name before anything opens it, whatever the system would make of the
// name; files that only look like one are read.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/pdf_host.h"
#include "host/windows/device_names.h"
#include "host/windows/wide_text.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(WinDeviceNames, DevicesAreToldByTheirNamesAndLookalikesAreFiles) {
  struct row {
    const char* path;
    bool device;
  };
  const std::vector<row> rows = {
      {"NUL", true},
      {"nul", true},
      {"Con", true},
      {"con.txt", true},
      {"AUX", true},
      {"aux .txt", true},
      {"PRN.", true},
      {"prn  ", true},
      {"NUL:", true},
      {"C:NUL", true},
      {"A:NUL", true},
      {"z:con.txt", true},
      {"com1", true},
      {"COM9.log", true},
      {"LPT1", true},
      {"lpt9..", true},
      {"COM\xC2\xB9", true},
      {"lpt\xC2\xB3.txt", true},
      {"CONIN$", true},
      {"conout$", true},
      {"D:\\Kalender\\CON", true},
      {"Kalender/nul.txt", true},
      {"\\\\.\\pipe\\tepa", true},
      {"//./pipe/tepa", true},
      {"\\\\.\\COM1", true},
      {"\\\\.\\PhysicalDrive0", true},
      {"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {"\\\\.\\C:", true},
      {"\\\\?\\D:", true},
      {"01_24.txt", false},
      {"CONSOLE.txt", false},
      {"NULL", false},
      {"nul_1.txt", false},
      {"xcon.txt", false},
      {"COM", false},
      {"COM0", false},
      {"COM10.txt", false},
      {"LPT0.txt", false},
      {"C:\\Kalender\\aux_notizen.txt", false},
      {"\\\\?\\C:\\Kalender\\01_24.txt", false},
      {"\\\\.\\C:\\Kalender\\01_24.txt", false},
      {"\\\\.\\C:\\", false},
      {"\\\\?\\A:\\01_24.txt", false},
      {"\\\\.\\Z:\\Kalender\\01_24.txt", false},
      {"\\\\?\\a:\\01_24.txt", false},
      {"\\\\.\\z:\\01_24.txt", false},
      {"\\\\?\\UNC\\server\\share\\01_24.txt", false},
      {"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}\\01_24.txt", false},
      {"\\\\server\\share\\01_24.txt", false},
  };
  for (const row& r : rows) EXPECT_EQ(names_a_device(r.path), r.device) << r.path;
}

// The pipe of a server of the test's own: tepa-pdf refuses it, and the
// server sees no client come and go (an opening would have connected).
TEST(WinPdfFiles, APipeIsRefusedWithoutBeingOpened) {
  const std::wstring name = L"\\\\.\\pipe\\ohne-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::string contents = "stale";
  EXPECT_EQ(read_file(utf8_from_wide(name), contents), read_result::not_a_file);
  EXPECT_EQ(contents, "");
  OVERLAPPED wait{};
  wait.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(ConnectNamedPipe(server, &wait));
  // Pending: no client yet. A client that came and went leaves
  // ERROR_NO_DATA, one still there ERROR_PIPE_CONNECTED.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  CancelIo(server);
  CloseHandle(wait.hEvent);
  CloseHandle(server);
}

// What each name leads to: the null device under names Windows keeps for
// it, files whose names only look like a device's read whole (also in the
// unlimited form), a folder, nothing.
TEST(WinPdfFiles, EachNameIsReadOrRefusedForWhatItIs) {
  temp_dir tmp;
  ASSERT_FALSE(tmp.path.empty());
  for (const char* name : {"CONSOLE.txt", "COM10.txt", "NULL"})
    std::ofstream(tmp.path / name, std::ios::binary) << "Text von " << name;
  fs::create_directory(tmp.path / "ordner.txt");
  const std::string dir = utf8_from_wide(tmp.path.wstring());
  struct row {
    std::string path;
    read_result result;
    std::string contents;
  };
  const std::vector<row> rows = {
      {"NUL", read_result::device, ""},
      {"nul.txt", read_result::device, ""},
      {dir + "\\Nul .txt", read_result::device, ""},
      {dir + "\\CONSOLE.txt", read_result::ok, "Text von CONSOLE.txt"},
      {dir + "\\COM10.txt", read_result::ok, "Text von COM10.txt"},
      {dir + "\\NULL", read_result::ok, "Text von NULL"},
      {"\\\\?\\" + dir + "\\COM10.txt", read_result::ok, "Text von COM10.txt"},
      {dir + "\\ordner.txt", read_result::folder, ""},
      {dir + "\\fehlt.txt", read_result::missing, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string contents = "stale";
    EXPECT_EQ(read_file(r.path, contents), r.result);
    EXPECT_EQ(contents, r.contents);
  }
}

}  // namespace
