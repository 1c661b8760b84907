// Keys from a pipe or a file are read no further ahead than the key being
// decoded needs: what follows the final ESC stays for whatever reads the same
// standard input next.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "win_run.h"

namespace fs = std::filesystem;

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Two runs one after the other on one standard input: the second gets the
// keys after the first one's ESC and makes its own year's files.
TEST(WindowsInput, KeysAfterTheLastOneStayForTheNextReader) {
  for (const char* how : {"pipe", "file"}) {
    SCOPED_TRACE(how);
    temp_dir here;
    fs::copy_file(OHNE_PROGRAM, here.path / "tepa.exe");
    // After an ESC the decoder needs one more byte to tell the ESC key from
    // Alt with a key; a blank, which the second run's number input skips.
    const std::string keys = std::string("90\r2024\r\x1b ") + "5\r2025\r\x1b";
    win_run_options opt;
    opt.command_line = L"cmd /c \"tepa.exe & tepa.exe\"";
    opt.cwd = here.path;
    opt.env[L"PATH"] = L"C:\\windows\\system32";
    if (std::string(how) == "pipe") {
      opt.input = keys;
    } else {
      std::ofstream(here.path / "keys.in", std::ios::binary) << keys;
      opt.in_file = here.path / "keys.in";
    }
    const win_run_result r = win_run(opt);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(count_of(r.out, " entstanden!"), 2u) << r.out;
    EXPECT_TRUE(fs::exists(here.path / "12_24.txt"));
    EXPECT_TRUE(fs::exists(here.path / "12_25.txt")) << "the second run got no keys";
  }
}

// A program that feeds the keys through a pipe and keeps it open (as a
// script driving tepa does): the final ESC ends the run once the short
// wait for a key after it has passed, without the pipe's end.
TEST(WindowsInput, AnEscThroughAPipeKeptOpenEndsTheRun) {
  temp_dir here;
  win_run_options opt;
  opt.command_line = L"\"" + fs::path(OHNE_PROGRAM).wstring() + L"\"";
  opt.cwd = here.path;
  opt.env[L"PATH"] = std::nullopt;
  opt.input = "90\r2024\r\x1b";
  opt.input_kept_open = true;
  const win_run_result r = win_run(opt);
  ASSERT_TRUE(r.exited) << "still waiting for a key after the ESC";
  EXPECT_EQ(r.exit_code, 0u) << r.out;
  EXPECT_TRUE(fs::exists(here.path / "12_24.txt"));
}

}  // namespace
