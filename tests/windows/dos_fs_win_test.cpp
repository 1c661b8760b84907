// The Windows host layer on real drives: drive letters and their current
// directories, PATH as it is, names of any letter case, and month files
// written over, cut to length or left as they were.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "host/dos_fs.h"
#include "host/replace.h"
#include "host/windows/wide_text.h"
#include "host/windows/win_path.h"
#include "monthfile/month_file.h"
#include "monthfile/program_path.h"
#include "ohne/globals.h"
#include "support/files.h"
#include "support/month_facts.h"
#include "text/dos_names.h"
#include "win_place.h"

namespace fs = std::filesystem;

namespace {

std::wstring wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

void put(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// A folder with work\tools\tepa.exe in it on a second drive, and a
// temporary folder on the first. The working directory and PATH are put back
// afterwards.
class WinDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(drive.letter, 0) << "no second drive";
    fs::create_directories(tools());
    put(tools() / "tepa.exe", "program");
  }
  fs::path tools() const { return drive.folder / "work" / "tools"; }
  // A place in the folder on the second drive, as the program spells it.
  std::string on_drive(const std::string& rest) const { return drive.dos() + "\\" + rest; }

  saved_place place;
  temp_dir tmp;
  second_drive drive;
  dos_view& host = host_dos();
};

TEST_F(WinDrives, EachDriveKeepsItsOwnCurrentDirectory) {
  fs::current_path(tmp.path);
  EXPECT_EQ(host.current_drive(), dos_form(tmp.path).front());

  ASSERT_TRUE(SetCurrentDirectoryW(wide(on_drive("work")).c_str()));
  EXPECT_EQ(host.current_drive(), drive.letter);
  const std::string work = drive.below_root() + "\\work";
  EXPECT_EQ(host.current_dir(drive.letter), work);
  EXPECT_EQ(host.current_dir(static_cast<char>(drive.letter + 'a' - 'A')), work);
  // Entered with the letter in lower case, as it may be typed: the same
  // drive.
  std::string lower = on_drive("work");
  lower[0] = static_cast<char>(lower[0] + 'a' - 'A');
  ASSERT_TRUE(SetCurrentDirectoryW(wide(lower).c_str()));
  EXPECT_EQ(host.current_drive(), drive.letter);

  // Another drive's current directory is the one the system remembers for
  // it, in the variable "=X:".
  const env_setting remembered(wide("=" + drive.drive()), wide(on_drive("work\\tools")));
  fs::current_path(tmp.path);
  EXPECT_EQ(host.current_dir(drive.letter), work + "\\tools");
  EXPECT_EQ(host.current_dir('?'), "");
}

// PATH as the system has it, but for the double quotes the system accepts
// around an entry (or a part of one); an entry that holds a ';' within its
// quotes cannot be written in a DOS PATH and is left out.
TEST_F(WinDrives, PathIsHandedOverAsItIsButForQuotes) {
  struct row {
    std::wstring path;
    std::string dos;
  };
  const std::vector<row> rows = {
      {L"C:\\a b\\bin;d:tools;;.;\\\\server\\share\\x;Z:\\",
       "C:\\a b\\bin;d:tools;;.;\\\\server\\share\\x;Z:\\"},
      {L"\"C:\\Program Files\\Kal\";C:\\bin", "C:\\Program Files\\Kal;C:\\bin"},
      {L"C:\\\"Program Files\"\\Kal;\"\";x", "C:\\Program Files\\Kal;;x"},
      {L"C:\\a;\"C:\\b;c\";C:\\d", "C:\\a;C:\\d"},
  };
  for (const row& r : rows) {
    const env_setting set(L"PATH", r.path);
    EXPECT_EQ(host.path_variable(), r.dos);
  }
  const env_setting unset(L"PATH", std::nullopt);
  EXPECT_EQ(host.path_variable(), "");
}

TEST_F(WinDrives, FindFirstLeavesLetterCaseToTheSystemAndMatchesNoWildcard) {
  put(tools() / "MiXed.TxT", "x");
  struct row {
    std::string path;
    bool found;
  };
  const std::vector<row> rows = {
      {on_drive("work\\tools\\TEPA.EXE"), true},  {on_drive("WORK/Tools/tepa.exe"), true},
      {on_drive("work\\tools\\mixed.txt"), true}, {on_drive("work\\tools"), true},
      {on_drive("work\\tools\\T*.EXE"), false},   {on_drive("work\\tools\\TEPA.EX?"), false},
      {on_drive("work\\tools\\TEPA.COM"), false}, {on_drive("nodir\\TEPA.EXE"), false},
  };
  for (const row& r : rows) EXPECT_EQ(host.find_first(r.path), r.found) << r.path;
}

// The search as the program runs it: not in the working directory, then
// PATH, where "X:tools" lies below drive X's current directory.
TEST_F(WinDrives, ProgramIsFoundThroughARelativePathEntryOnAnotherDrive) {
  fs::current_path(tmp.path);
  const env_setting remembered(wide("=" + drive.drive()), wide(on_drive("work")));
  const env_setting path(L"PATH", wide("Z:\\nonexistent;" + drive.drive() + "tools"));
  reset_globals();
  search_program_file(host);
  EXPECT_EQ(gv.p, upper(on_drive("WORK\\TOOLS\\TEPA.EXE")));

  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 90;
  ASSERT_TRUE(monats_datei(1, host));
  EXPECT_EQ(gv.g, upper(on_drive("WORK\\TOOLS\\")) + "01_24.txt");
  EXPECT_EQ(slurp(tools() / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
}

// A folder whose name code page 437 can spell keeps its letters: "ü" is
// byte 0x81 on the program's side and "ü" again on the system's. The
// program's own upper case makes it "Ü" (0x9A), as DOS did, and the system,
// which matches names without regard to case, finds the folder under it.
TEST_F(WinDrives, AFolderNameInCodePage437KeepsItsLetters) {
  const fs::path umlaut_dir = drive.folder / L"Gr\u00fcn";
  fs::create_directory(umlaut_dir);
  put(umlaut_dir / "tepa.exe", "program");
  fs::current_path(umlaut_dir);
  EXPECT_EQ(host.current_dir(drive.letter), drive.below_root() + "\\Gr\x81n");
  const env_setting path(L"PATH", umlaut_dir.wstring());
  EXPECT_EQ(host.path_variable(), drive.dos() + "\\Gr\x81n");

  fs::current_path(tmp.path);
  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 5;
  ASSERT_TRUE(monats_datei(2, host)) << gv.g;
  EXPECT_EQ(gv.g, upper(drive.dos()) + "\\GR\x9aN\\02_24.txt");
  EXPECT_EQ(slurp(umlaut_dir / "02_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt"));
}

// A folder whose name has a character code page 437 lacks (the euro sign) is
// spelt with one '?' for it, never in its short form; the program finds
// itself there, through PATH and as the working directory, in any letter
// case, and writes beside itself.
TEST_F(WinDrives, AFolderNameBeyondCodePage437IsSpeltWithAQuestionMark) {
  const fs::path odd = drive.folder / L"Gr\u00fcn\u20ac";
  fs::create_directory(odd);
  put(odd / "tepa.exe", "program");
  fs::current_path(tmp.path);
  const env_setting path(L"PATH", odd.wstring());
  const std::string dos = host.path_variable();
  EXPECT_EQ(dos, drive.dos() + "\\Gr\x81n?");
  EXPECT_TRUE(host.find_first(dos + "\\tepa.exe")) << dos;
  EXPECT_TRUE(host.find_first(upper(dos) + "\\TEPA.EXE")) << dos;
  EXPECT_FALSE(host.find_first(dos + "\\fehlt.exe")) << dos;

  fs::current_path(odd);
  EXPECT_EQ(host.current_dir(host.current_drive()), drive.below_root() + "\\Gr\x81n?");

  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 5;
  ASSERT_TRUE(monats_datei(2, host)) << gv.g;
  EXPECT_EQ(gv.g, upper(drive.dos()) + "\\GR\x9aN?\\02_24.txt");
  EXPECT_EQ(slurp(odd / "02_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt"));
}

// Two folders whose names the '?' makes one ("\u20acURO \u2603" and
// "\u2013URO \u2603", a surrogate pair's character among them, one '?'
// too), both on PATH: the later is told apart by a '.', and each spelling
// leads back to its own folder, so the program found in the second writes
// there and not into the first.
TEST_F(WinDrives, TwinsThatTheQuestionMarkMakesOneStayApart) {
  const fs::path euro = drive.folder / L"\u20acURO \u2603",
                 dash = drive.folder / L"\u2013URO \U0001F600";
  const fs::path dash_twin = drive.folder / L"\u2013URO \u2603";
  for (const fs::path& f : {euro, dash, dash_twin}) fs::create_directory(f);
  put(dash_twin / "tepa.exe", "program");
  fs::current_path(tmp.path);
  const env_setting path(L"PATH",
                         euro.wstring() + L";" + dash_twin.wstring() + L";" + dash.wstring());
  EXPECT_EQ(host.path_variable(), drive.dos() + "\\?URO ?;" + drive.dos() + "\\.\\?URO ?;" +
                                      drive.dos() + "\\.\\.\\?URO ?");
  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 5;
  ASSERT_TRUE(monats_datei(2, host)) << gv.g;
  EXPECT_EQ(gv.g, upper(drive.dos()) + "\\.\\?URO ?\\02_24.txt");
  EXPECT_EQ(slurp(dash_twin / "02_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt"));
  EXPECT_FALSE(fs::exists(euro / "02_24.txt"));
  EXPECT_FALSE(fs::exists(dash / "02_24.txt"));
}

// A folder deeper than the usual 260 characters is found, and spelt with a
// '?' where its name has a character the code page lacks, so the program
// writes beside itself there.
TEST_F(WinDrives, AFolderDeeperThan260CharactersIsFoundAndWrittenIn) {
  std::wstring deep = drive.folder.wstring();
  for (int k = 0; k < 36; k++) {
    deep += L"\\" + std::wstring(8, L'd');
    ASSERT_TRUE(CreateDirectoryW(unlimited(deep).c_str(), nullptr));
  }
  deep += L"\\Gr\u00fcn\u20ac";
  ASSERT_TRUE(CreateDirectoryW(unlimited(deep).c_str(), nullptr));
  ASSERT_GT(deep.size(), 320u);
  const HANDLE program = CreateFileW(unlimited(deep + L"\\tepa.exe").c_str(), GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(program, INVALID_HANDLE_VALUE);
  CloseHandle(program);

  fs::current_path(tmp.path);
  const env_setting path(L"PATH", L"Z:\\nonexistent;" + deep);
  const std::string dos = host.path_variable();
  const std::string entry = dos.substr(dos.find(';') + 1);
  EXPECT_EQ(entry.substr(entry.size() - 6), "\\Gr\x81n?") << dos;
  EXPECT_GT(entry.size(), 320u) << entry;
  EXPECT_TRUE(host.find_first(entry + "\\TEPA.EXE")) << dos;

  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  gv.ges_zeile = 5;
  ASSERT_TRUE(monats_datei(2, host)) << gv.g;
  EXPECT_EQ(gv.p, dos_upper(entry) + "\\TEPA.EXE");
  EXPECT_EQ(slurp(fs::path(unlimited(deep + L"\\02_24.txt"))),
            slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt"));
  // Removed here: the folder is deeper than a removal by usual paths reaches.
  DeleteFileW(unlimited(deep + L"\\02_24.txt").c_str());
  DeleteFileW(unlimited(deep + L"\\tepa.exe").c_str());
  for (; deep.size() > drive.folder.wstring().size(); deep.erase(deep.rfind(L'\\'))) {
    EXPECT_TRUE(RemoveDirectoryW(unlimited(deep).c_str()));
  }
}

// Month files: written in binary, over an old file of any letter case and
// cut to length; on a failure the old file stays exactly as it was and no
// temporary file is left.
class WinMonthFiles : public WinDrives {
 protected:
  // Writes `bytes` through the view as the program does: open, one write,
  // close (given up when the write fails); whether the new text stood.
  bool write(const std::string& dos_path, const std::string& bytes) {
    const int h = host.open_file(dos_path);
    if (h < 0) return false;
    if (!host.write_file(h, bytes.data(), bytes.size())) {
      host.remove_file(h);
      return false;
    }
    return host.close_file(h);
  }
  const std::string text = "line\r\nbare LF\nbare CR\r\x1a end\r\n";
};

TEST_F(WinMonthFiles, ANewFileGetsTheGivenNameAndTheBytesAsTheyAre) {
  ASSERT_TRUE(write(on_drive("work\\tools\\New_File.Txt"), text));
  EXPECT_EQ(slurp(tools() / "New_File.Txt"), text);
  EXPECT_EQ(names_in(tools()), "New_File.Txt tepa.exe");
}

TEST_F(WinMonthFiles, AnOldFileOfAnyCaseIsWrittenOverCutToLengthAndKeepsItsName) {
  put(tools() / "01_24.TXT", std::string(10000, 'x'));
  ASSERT_TRUE(write(on_drive("work\\tools\\01_24.txt"), text));
  EXPECT_EQ(names_in(tools()), "01_24.TXT tepa.exe");
  EXPECT_EQ(slurp(tools() / "01_24.TXT"), text);
}

// New content always gets the archive bit, so that a backup by that bit
// takes it; hidden and the other kept attributes are carried over. A new
// file is neither hidden nor temporary, as its temporary file was.
TEST_F(WinMonthFiles, NewContentGetsTheArchiveBitAndKeepsTheOldAttributes) {
  const fs::path old = tools() / "02_24.txt";
  put(old, "old");
  // Wine reports every file with the archive bit; Windows can clear it.
  ASSERT_TRUE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(GetFileAttributesW(old.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(write(on_drive("work\\tools\\02_24.txt"), text));
  EXPECT_EQ(slurp(old), text);
  EXPECT_EQ(GetFileAttributesW(old.c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(write(on_drive("work\\tools\\08_24.txt"), text));
  EXPECT_EQ(GetFileAttributesW((tools() / "08_24.txt").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

// While the new text is written it lies beside the month file under a
// short name of the process and a counter, hidden and marked temporary.
// Closed without being made permanent (the program dying), the system
// removes it.
TEST_F(WinMonthFiles, TheTemporaryFileIsHiddenAndGoesWithADeadRun) {
  const int h = host.open_file(on_drive("work\\tools\\09_24.txt"));
  ASSERT_GE(h, 0);
  std::string temp;
  for (const auto& e : fs::directory_iterator(tools())) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".neu-", 0) == 0) temp = name;
  }
  ASSERT_FALSE(temp.empty()) << names_in(tools());
  EXPECT_LE(temp.size(), 27u);
  const DWORD attributes = GetFileAttributesW((tools() / temp).c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  // The temporary mark only where the file system keeps it (wine does not).
  const fs::path probe = tmp.path / "probe";
  const HANDLE p = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr);
  ASSERT_NE(p, INVALID_HANDLE_VALUE);
  CloseHandle(p);
  if (GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_TEMPORARY) {
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_TEMPORARY);
  }
  host.remove_file(h);

  bool exists = false;
  replace_host& r = host_replace();
  const std::string dead = utf8_from_wide((tools() / ".neu-1-1").wstring());
  const int fd = r.create_exclusive(dead, exists);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(r.close(fd));  // never made permanent
  EXPECT_EQ(names_in(tools()), "tepa.exe");
}

// The spelling an old file has is the one it keeps: the host's look at it
// gives its name as it stands, whatever case the program asked in.
TEST_F(WinMonthFiles, TheOldFileIsFoundUnderItsOwnSpelling) {
  put(tools() / "10_24.TXT", "old");
  const file_facts f = host_replace().look(utf8_from_wide((tools() / "10_24.txt").wstring()));
  EXPECT_EQ(f.kind, file_kind::regular);
  EXPECT_EQ(fs::path(wide_from_utf8(f.target)).filename().string(), "10_24.TXT");
}

// A run that died left its temporary file (a power cut, say): the next
// run's tidying removes it; one of a run still going stays.
TEST_F(WinMonthFiles, LeftoversOfADeadRunAreRemoved) {
  put(tools() / ".neu-1-0", "left");
  const std::string live = ".neu-" + std::to_string(GetCurrentProcessId()) + "-0";
  put(tools() / live, "");
  host.clear_leftovers(on_drive("work\\tools\\"));
  EXPECT_EQ(names_in(tools()), live + " tepa.exe");
}

TEST_F(WinMonthFiles, AGivenUpFileLeavesTheOldOneAsItWas) {
  put(tools() / "03_24.txt", "old text");
  const int h = host.open_file(on_drive("work\\tools\\03_24.txt"));
  ASSERT_GE(h, 0);
  ASSERT_TRUE(host.write_file(h, text.data(), text.size()));
  host.remove_file(h);
  EXPECT_EQ(slurp(tools() / "03_24.txt"), "old text");
  EXPECT_EQ(names_in(tools()), "03_24.txt tepa.exe");
}

TEST_F(WinMonthFiles, WhatCannotBeOpenedChangesNothing) {
  fs::create_directory(tools() / "04_24.txt");
  put(tools() / "05_24.txt", "read only");
  ASSERT_TRUE(SetFileAttributesW((tools() / "05_24.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const std::string& path :
       {on_drive("work\\tools\\04_24.txt"), on_drive("work\\tools\\05_24.txt"),
        on_drive("work\\nodir\\06_24.txt"), on_drive("work\\tools\\"), on_drive("work\\tools\\NUL"),
        std::string("Q:\\")}) {
    EXPECT_LT(host.open_file(path), 0) << path;
  }
  EXPECT_EQ(slurp(tools() / "05_24.txt"), "read only");
  SetFileAttributesW((tools() / "05_24.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(names_in(tools()), "04_24.txt 05_24.txt tepa.exe");
}

// A file held open by another program that does not let it be replaced
// (a word processor showing it) cannot be written over: the close fails and
// the old text stays.
TEST_F(WinMonthFiles, AFileHeldOpenWithoutSharingStaysAsItWas) {
  const fs::path held = tools() / "07_24.txt";
  put(held, "held");
  const HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(write(on_drive("work\\tools\\07_24.txt"), text));
  CloseHandle(other);
  EXPECT_EQ(slurp(held), "held");
  EXPECT_EQ(names_in(tools()), "07_24.txt tepa.exe");
}

}  // namespace

namespace {

// A symbolic link of the user's own is followed: its target gets the new
// text, beside it the temporary file lies, and the link stays a link.
TEST_F(WinMonthFiles, ALinkOfTheUsersOwnStaysALink) {
  fs::create_directories(drive.folder / "archiv");
  put(drive.folder / "archiv" / "maerz.txt", "old");
  std::error_code ec;
  fs::create_symlink(drive.folder / "archiv" / "maerz.txt", tools() / "03_24.txt", ec);
  if (ec) GTEST_SKIP() << "no symbolic link can be made here: " << ec.message();
  ASSERT_TRUE(write(on_drive("work\\tools\\03_24.txt"), text));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tools() / "03_24.txt")));
  EXPECT_EQ(slurp(drive.folder / "archiv" / "maerz.txt"), text);
  EXPECT_EQ(names_in(drive.folder / "archiv"), "maerz.txt");
}

}  // namespace
