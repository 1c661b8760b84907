// The program end to end while another program holds a month file open: an
// indexer, virus scanner or sync client that shares it every way holds it up
// only for a moment, and the run writes all twelve files; a word processor
// that shares nothing keeps it, and the list ends there with the old file as
// it was and the cause; tepa-pdf names a PDF or month file so held likewise. The other program is a
// helper process (hold_file) of the tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/windows/console_text.h"
#include "support/files.h"
#include "win_place.h"
#include "win_run.h"

namespace fs = std::filesystem;

namespace {

const std::string old_text = "Notizen zum Januar\r\n";

// The helper holding `file`, started with its standard input and output
// through pipes; it is told to let go (its input closed) and waited for when
// the object goes.
struct holder {
  holder(const fs::path& file, const std::wstring& sharing, const std::wstring& release) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE in_read = nullptr, out_write = nullptr;
    if (!CreatePipe(&in_read, &to_child, &sa, 0) || !CreatePipe(&from_child, &out_write, &sa, 0))
      return;
    SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_read;
    si.hStdOutput = out_write;
    si.hStdError = out_write;
    std::wstring command = L"\"" + fs::path(OHNE_HOLD_FILE).wstring() + L"\" \"" + file.wstring() +
                           L"\" " + sharing + L" " + release;
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &si, &pi) != 0;
    CloseHandle(in_read);
    CloseHandle(out_write);
  }
  ~holder() {
    let_go();
    if (started) {
      WaitForSingleObject(pi.hProcess, 20000);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    if (from_child != nullptr) CloseHandle(from_child);
  }
  holder(const holder&) = delete;
  holder& operator=(const holder&) = delete;

  // The helper's first line: "held" once it holds the file.
  std::string first_line() {
    std::string line;
    char ch = 0;
    DWORD got = 0;
    while (line.find('\n') == std::string::npos && ReadFile(from_child, &ch, 1, &got, nullptr) &&
           got == 1)
      line += ch;
    return line;
  }
  void let_go() {
    if (to_child != nullptr) CloseHandle(to_child);
    to_child = nullptr;
  }
  // Whether the helper ended by itself within `ms`, having let go.
  bool ended_within(DWORD ms) {
    DWORD code = 1;
    return started && WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(pi.hProcess, &code) && code == 0;
  }

  bool started = false;
  PROCESS_INFORMATION pi{};
  HANDLE to_child = nullptr;
  HANDLE from_child = nullptr;
};

// The program run in `folder` for 2024 at 90 dashes, found nowhere, so its
// files land in that folder.
win_run_result run_program(const fs::path& folder) {
  win_run_options opt;
  opt.command_line = L"\"" + fs::path(OHNE_PROGRAM).wstring() + L"\"";
  opt.cwd = folder;
  opt.env[L"PATH"] = std::nullopt;
  opt.input = "90\n2024\n\x1b";
  return win_run(opt);
}

// Shared every way and let go a moment after the program made its first
// name in the folder: the program waits for it, and the new text is in the
// file once the helper has let go. (Wine has no rename by handle with POSIX
// semantics, so there the run waits; Windows 10 renames over the open file at
// once, and the helper's handle keeps the old text until it lets go.)
TEST(WinBusyFile, AFileSharedEveryWayIsReplacedOnceTheOtherProgramLetsGo) {
  temp_dir here;
  const fs::path month = here.path / "01_24.txt";
  std::ofstream(month, std::ios::binary) << old_text;
  holder other(month, L"all", L"150");
  ASSERT_TRUE(other.started);
  ASSERT_EQ(other.first_line(), "held\r\n");
  const win_run_result run = run_program(here.path);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 0u) << run.out;
  EXPECT_TRUE(other.ended_within(20000));
  EXPECT_EQ(slurp(month), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  EXPECT_EQ(names_in(here.path),
            "01_24.txt 02_24.txt 03_24.txt 04_24.txt 05_24.txt 06_24.txt "
            "07_24.txt 08_24.txt 09_24.txt 10_24.txt 11_24.txt 12_24.txt");
}

// Shared with nobody and held all through the run: the program gives up
// after its waits, the list ends with the message, the old file keeps its
// text and no later month is written.
TEST(WinBusyFile, AFileSharedWithNobodyEndsTheListAndStaysAsItWas) {
  temp_dir here;
  const fs::path month = here.path / "01_24.txt";
  std::ofstream(month, std::ios::binary) << old_text;
  holder other(month, L"none", L"input");
  ASSERT_TRUE(other.started);
  ASSERT_EQ(other.first_line(), "held\r\n");
  const win_run_result run = run_program(here.path);
  other.let_go();
  EXPECT_TRUE(other.ended_within(20000));
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 1u) << run.out;
  // In the code page of text that goes to a pipe.
  EXPECT_NE(
      run.out.find(text_in_code_page("Monats-Textdatei l\xc3\xa4\xc3\x9ft sich nicht speichern!",
                                     redirected_code_page())),
      std::string::npos)
      << run.out;
  // The row below names the file and the cause.
  EXPECT_NE(
      run.out.find(text_in_code_page("\r\n 01_24.txt: ist in einem anderen Programm ge\xc3\xb6"
                                     "ffnet\r\n",
                                     redirected_code_page())),
      std::string::npos)
      << run.out;
  EXPECT_EQ(slurp(month), old_text);
  EXPECT_EQ(names_in(here.path), "01_24.txt");
}

// tepa-pdf beside a viewer that holds the older PDF open without sharing
// it, and a word processor that holds a month file so: each is named with
// the cause and what to do, the older PDF keeps its bytes, and the other
// month becomes its PDF.
TEST(WinBusyFile, AFileAnotherProgramHoldsIsNamedWithWhatToDo) {
  temp_dir here;
  for (const char* name : {"01_24.txt", "02_24.txt", "03_24.txt"})
    std::ofstream(here.path / name, std::ios::binary) << old_text;
  const std::string old_pdf = "%PDF-1.7 alte Fassung";
  std::ofstream(here.path / "01_24.pdf", std::ios::binary) << old_pdf;
  holder viewer(here.path / "01_24.pdf", L"none", L"input");
  holder writer(here.path / "02_24.txt", L"none", L"input");
  ASSERT_TRUE(viewer.started && writer.started);
  ASSERT_EQ(viewer.first_line(), "held\r\n");
  ASSERT_EQ(writer.first_line(), "held\r\n");
  win_run_options opt;
  opt.command_line = L"\"" + fs::path(OHNE_PDF_PROGRAM).wstring() + L"\"";
  opt.cwd = here.path;
  const win_run_result run = win_run(opt);
  viewer.let_go();
  writer.let_go();
  EXPECT_TRUE(viewer.ended_within(20000));
  EXPECT_TRUE(writer.ended_within(20000));
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 1u) << run.out;
  const std::string held =
      ": ist in einem anderen Programm ge\xc3\xb6"
      "ffnet: dort schlie\xc3\x9f"
      "en und noch einmal starten";
  for (const std::string& line :
       {"01_24.pdf: l\xc3\xa4\xc3\x9ft sich nicht speichern" + held +
            " (eine \xc3\xa4ltere Datei bleibt, wie sie war)\r\n",
        "02_24.txt" + held + "\r\n", std::string("03_24.pdf: 1 Seite\r\n")})
    EXPECT_NE(run.out.find(text_in_code_page(line, redirected_code_page())), std::string::npos)
        << line << "\n"
        << run.out;
  EXPECT_EQ(slurp(here.path / "01_24.pdf"), old_pdf);
  EXPECT_EQ(names_in(here.path), "01_24.pdf 01_24.txt 02_24.txt 03_24.pdf 03_24.txt");
}

}  // namespace
