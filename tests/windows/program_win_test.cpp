// The Windows program end to end, started as a user would with piped input:
// its month files byte for byte the same as the Linux build's, and its
// redirected output too once that is put into the output's code page; its
// files beside itself when it is found through PATH, and their paths listed
// in drive form, upper-cased as DOS did; its help and version.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/windows/console_text.h"
#include "host/windows/win_path.h"
#include "support/files.h"
#include "win_place.h"
#include "win_run.h"

namespace fs = std::filesystem;

namespace {

std::wstring quoted(const fs::path& p) { return L"\"" + p.wstring() + L"\""; }

// The program under test: the build's own, or the one OHNE_PROGRAM_FILE
// names (a release's, which is built apart and stripped).
fs::path program_file() {
  std::wstring path(32768, L'\0');
  const DWORD n =
      GetEnvironmentVariableW(L"OHNE_PROGRAM_FILE", path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return fs::path(OHNE_PROGRAM);
  path.resize(n);
  return fs::path(path);
}

std::string dialogue(int dashes, int year) {
  return std::to_string(dashes) + "\n" + std::to_string(year) + "\n\x1b";
}

std::string month_name(int m, int year) {
  const int yy = year % 100;
  std::string name;
  name += static_cast<char>('0' + m / 10);
  name += static_cast<char>('0' + m % 10);
  name += '_';
  name += static_cast<char>('0' + yy / 10);
  name += static_cast<char>('0' + yy % 10);
  return name + ".txt";
}

// The Linux build's runs, one folder per separator length and year
// ("n90_2024"), each with its twelve month files and its standard output in
// "stdout"; made by the Windows test script.
fs::path reference_root() {
  char dir[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("OHNE_LINUX_REFERENCE", dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? fs::path(dir) : fs::path();
}

struct reference_run {
  int dashes;
  int year;
  fs::path folder;
};

std::vector<reference_run> reference_runs(int dashes) {
  std::vector<reference_run> runs;
  const fs::path root = reference_root();
  if (root.empty() || !fs::is_directory(root)) return runs;
  const std::string prefix = "n" + std::to_string(dashes) + "_";
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    runs.push_back({dashes, std::stoi(name.substr(prefix.size())), e.path()});
  }
  return runs;
}

// Runs the program by its full path in a fresh folder, found nowhere (no
// PATH), so the files get their bare names there, as the reference's did.
void expect_same_as_linux(const reference_run& ref, const std::string& how) {
  temp_dir here;
  win_run_options opt;
  opt.command_line = quoted(program_file());
  opt.cwd = here.path;
  opt.env[L"PATH"] = std::nullopt;
  const std::string input = dialogue(ref.dashes, ref.year);
  if (how == "pipe") {
    opt.input = input;
  } else {
    std::ofstream(here.path / "keys.in", std::ios::binary) << input;
    opt.in_file = here.path / "keys.in";
    opt.out_file = here.path / "stdout";
  }
  const win_run_result r = win_run(opt);
  const std::string what =
      how + " N=" + std::to_string(ref.dashes) + " " + std::to_string(ref.year);
  ASSERT_TRUE(r.exited) << what;
  EXPECT_EQ(r.exit_code, 0u) << what;
  // The Linux build writes UTF-8 with LF line ends; this one CR LF, in the
  // code page of text that goes to a file or a pipe, the OEM code page here,
  // where no console is (850 as the test script sets it, as on a German
  // Windows).
  const std::string out = how == "pipe" ? r.out : slurp(here.path / "stdout");
  const unsigned code_page = redirected_code_page();
  std::string linux_lines;
  for (const char ch : slurp(ref.folder / "stdout")) {
    if (ch == '\n') linux_lines += '\r';
    linux_lines += ch;
  }
  EXPECT_EQ(out, text_in_code_page(linux_lines, code_page))
      << what << " in code page " << code_page;
  EXPECT_EQ(out.find("\r\r\n"), std::string::npos) << what;
  if (code_page == 850 || code_page == 437) {
    EXPECT_NE(out.find(" TIMES NEW ROMAN als Schriftart // f\x81r Schriftgr\x94\xE1"
                       "e 14"),
              std::string::npos)
        << what;
  }
  for (int m = 1; m <= 12; m++) {
    const std::string name = month_name(m, ref.year);
    const std::string linux_file = slurp(ref.folder / name);
    ASSERT_FALSE(linux_file.empty()) << what << " " << name;
    ASSERT_EQ(slurp(here.path / name), linux_file) << what << " " << name;
  }
}

class SameAsLinux : public ::testing::TestWithParam<int> {};

TEST_P(SameAsLinux, MonthFilesAndOutputAreByteForByteTheLinuxBuilds) {
  const std::vector<reference_run> runs = reference_runs(GetParam());
  ASSERT_FALSE(runs.empty()) << "no Linux reference in OHNE_LINUX_REFERENCE";
  std::set<int> years;
  for (const reference_run& ref : runs) {
    years.insert(ref.year);
    expect_same_as_linux(ref, "pipe");
  }
  if (GetParam() == 90) {
    // Every year the program accepts.
    EXPECT_EQ(years.size(), 150u);
    EXPECT_EQ(*years.begin(), 1901);
    EXPECT_EQ(*years.rbegin(), 2050);
  } else {
    EXPECT_GE(years.size(), 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(Dashes, SameAsLinux, ::testing::Values(0, 90, 32767),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "N" + std::to_string(p.param);
                         });

TEST(SameAsLinuxFromFiles, InputFromAFileAndOutputIntoAFileGiveTheSameBytes) {
  for (const reference_run& ref : reference_runs(90)) {
    if (ref.year == 2024 || ref.year == 1901) expect_same_as_linux(ref, "file");
  }
}

// Found through PATH from another folder: the files land beside the program
// on the other drive, none in the working directory, and the list names
// them in drive form.
TEST(FoundThroughPath, FilesLandBesideTheProgramAndAreListedInDriveForm) {
  second_drive drive;
  ASSERT_NE(drive.letter, 0) << "no second drive";
  temp_dir elsewhere;
  const fs::path tools = drive.folder / "tools";
  fs::create_directory(tools);
  fs::copy_file(program_file(), tools / "tepa.exe");
  const std::wstring folder = drive.folder.wstring();
  const std::wstring letter = drive.folder.wstring().substr(0, 2);

  struct row {
    const char* what;
    std::wstring command;
    std::optional<std::wstring> path;
    std::wstring remembered;  // the second drive's current directory
  };
  const std::vector<row> rows = {
      // Typed at the console: the console finds it through PATH as well.
      {"by name through cmd", L"cmd /c tepa.exe", L"C:\\windows\\system32;" + tools.wstring(),
       letter + L"\\"},
      // "D:tools": tools below the second drive's current directory.
      {"relative PATH entry", quoted(tools / "tepa.exe"), L"Z:\\nonexistent;" + letter + L"tools",
       folder},
  };
  for (const row& r : rows) {
    for (int m = 1; m <= 12; m++) fs::remove(tools / month_name(m, 2024));
    win_run_options opt;
    opt.command_line = r.command;
    opt.cwd = elsewhere.path;
    opt.env[L"PATH"] = r.path;
    opt.env[L"=" + letter] = r.remembered;
    opt.input = dialogue(90, 2024);
    const win_run_result run = win_run(opt);
    ASSERT_TRUE(run.exited) << r.what;
    EXPECT_EQ(run.exit_code, 0u) << r.what;
    const std::string listed = dos_form(tools) + "\\";
    for (int m = 1; m <= 12; m++) {
      const std::string name = month_name(m, 2024);
      EXPECT_NE(run.out.find("\r\n " + listed + name), std::string::npos)
          << r.what << " " << name << "\n"
          << run.out;
    }
    EXPECT_EQ(slurp(tools / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"))
        << r.what;
    EXPECT_EQ(names_in(tools),
              "01_24.txt 02_24.txt 03_24.txt 04_24.txt 05_24.txt 06_24.txt "
              "07_24.txt 08_24.txt 09_24.txt 10_24.txt 11_24.txt 12_24.txt "
              "tepa.exe")
        << r.what;
    EXPECT_EQ(names_in(elsewhere.path), "") << r.what;
  }
}

// Where PATH leads, as Windows reads it: an entry in double quotes (a folder
// with blanks, as "C:\\Program Files\\..." is) is used without them, and a
// folder deeper than 260 characters is found. The files land beside the
// program file found there and are listed in drive form. The program started
// is the built one: Windows starts no program from so deep a folder, though
// it keeps one there. (Wine takes such paths in the usual form too, so only
// Windows itself shows what the unlimited form is for.)
TEST(FoundThroughPath, QuotedEntriesAndDeepFoldersLeadToTheProgram) {
  second_drive drive;
  ASSERT_NE(drive.letter, 0) << "no second drive";
  const std::wstring base = drive.folder.wstring();
  std::wstring deep = base;
  for (int k = 0; k < 6; k++) deep += L"\\" + std::wstring(50, L'd');
  struct row {
    const char* what;
    std::wstring folder;
    std::wstring path;
  };
  const std::vector<row> rows = {
      {"quoted entry", base + L"\\Meine Kalender",
       L"Z:\\nonexistent;\"" + base + L"\\Meine Kalender\";C:\\windows"},
      {"deep folder", deep, L"Z:\\nonexistent;" + deep},
      {"deep folder, quoted", deep + L"\\Mein Kalender", L"\"" + deep + L"\\Mein Kalender\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    temp_dir elsewhere;
    // Each folder on the way, in the form without a length limit.
    for (std::size_t at = r.folder.find(L'\\', base.size() + 1);;
         at = r.folder.find(L'\\', at + 1)) {
      CreateDirectoryW(unlimited(r.folder.substr(0, at)).c_str(), nullptr);
      if (at == std::wstring::npos) break;
    }
    ASSERT_TRUE(CopyFileW(fs::path(OHNE_PROGRAM).c_str(),
                          unlimited(r.folder + L"\\tepa.exe").c_str(), FALSE));
    win_run_options opt;
    opt.command_line = quoted(OHNE_PROGRAM);
    opt.cwd = elsewhere.path;
    opt.env[L"PATH"] = r.path;
    opt.input = dialogue(90, 2024);
    const win_run_result run = win_run(opt);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, 0u) << run.out;
    const std::string listed = dos_form(fs::path(r.folder)) + "\\";
    for (int m = 1; m <= 12; m++) {
      const std::wstring file =
          unlimited(r.folder + L"\\" + fs::path(month_name(m, 2024)).wstring());
      EXPECT_NE(run.out.find("\r\n " + listed + month_name(m, 2024)), std::string::npos) << run.out;
      EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << m;
      DeleteFileW(file.c_str());
    }
    DeleteFileW(unlimited(r.folder + L"\\tepa.exe").c_str());
    EXPECT_EQ(names_in(elsewhere.path), "");
  }
  // The deep folders are removed here: a removal by usual paths stops short
  // of them.
  for (std::wstring dir : {deep + L"\\Mein Kalender", deep}) {
    for (; dir.size() > base.size(); dir.erase(dir.rfind(L'\\'))) {
      RemoveDirectoryW(unlimited(dir).c_str());
    }
  }
}

// The exit status says how the run ended: 0 all twelve files written, 1 a
// month file not saved, 2 the year refused or not read.
TEST(ExitStatus, SaysHowTheRunEnded) {
  struct row {
    const char* what;
    std::string typed;
    int blocked_month;  // a folder stands in this month file's place; 0: none
    DWORD status;
  };
  const std::vector<row> rows = {
      {"all twelve", dialogue(90, 2024), 0, 0},
      {"May not saved", dialogue(90, 2024), 5, 1},
      {"year refused", dialogue(90, 1900), 0, 2},
      {"no year read", "90\nzwei\n\x1b", 0, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    temp_dir here;
    if (r.blocked_month != 0) fs::create_directory(here.path / month_name(r.blocked_month, 2024));
    win_run_options opt;
    opt.command_line = quoted(OHNE_PROGRAM);
    opt.cwd = here.path;
    opt.env[L"PATH"] = std::nullopt;
    opt.input = r.typed;
    const win_run_result run = win_run(opt);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_code, r.status) << run.out;
  }
}

// The project's version, from its CMakeLists.txt beside the tests' fixtures.
std::string project_version() {
  const std::string cmake = slurp(fs::path(OHNE_FIXTURES) / ".." / ".." / "CMakeLists.txt");
  const std::string key = "VERSION ";
  const std::size_t at = cmake.find(key, cmake.find("project("));
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return cmake.substr(from, cmake.find_first_not_of("0123456789.", from) - from);
}

// /?, --help and -h, also among other arguments, answer with the help and
// --version with its line: on standard output, in the code page of text
// that goes there, each line ended by CR LF, status 0, and nothing else
// done, though the dialogue's keys wait on standard input. The help names
// /? beside --help and -h.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const std::string version = project_version();
  ASSERT_FALSE(version.empty());
  const unsigned code_page = redirected_code_page();
  temp_dir here;
  std::string help;
  for (const wchar_t* args : {L"/?", L"--help", L"-h", L"90 /? 2024", L"x --help"}) {
    SCOPED_TRACE(fs::path(args).string());
    win_run_options opt;
    opt.command_line = quoted(program_file()) + L" " + args;
    opt.cwd = here.path;
    opt.input = dialogue(90, 2024);
    const win_run_result r = win_run(opt);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    if (help.empty()) help = r.out;
    EXPECT_EQ(r.out, help);
  }
  EXPECT_EQ(help.rfind("tepa.exe " + version + ": Monatskalender ohne Feiertage\r\n\r\n", 0), 0u)
      << help;
  for (const std::string& part :
       {std::string("  --help, -h, /?  diese Hilfe\r\n  --version       die Version\r\n"),
        text_in_code_page("nach der L\xc3\xa4nge der\r\nTrennlinien", code_page),
        text_in_code_page("  1  eine Monatsdatei lie\xc3\x9f sich nicht speichern\r\n",
                          code_page)}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
  }
  for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && help[at - 1] == '\r') << "a line ends in LF alone at " << at;
  }

  win_run_options opt;
  opt.command_line = quoted(program_file()) + L" --version /?";
  opt.cwd = here.path;
  const win_run_result v = win_run(opt);
  ASSERT_TRUE(v.exited);
  EXPECT_EQ(v.exit_code, 0u);
  EXPECT_EQ(v.out, "tepa.exe " + version + " (Monatskalender ohne Feiertage)\r\n");
  EXPECT_EQ(names_in(here.path), "");
}

// An option the program does not know, in the "-" form or in the host's
// "/" form (/h is no way to ask here), is refused with one line that names
// it and points to the help, status 2, and nothing else done; a word that
// is no option is still ignored.
TEST(CommandLine, UnknownOptionsAreRefused) {
  temp_dir here;
  const struct {
    const wchar_t* args;
    const char* named;
  } cases[] = {{L"/h", "/h"}, {L"-V", "-V"}, {L"90 /HLEP /?", "/HLEP"}, {L"--hlep", "--hlep"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    win_run_options opt;
    opt.command_line = quoted(program_file()) + L" " + c.args;
    opt.cwd = here.path;
    opt.input = dialogue(90, 2024);
    const win_run_result r = win_run(opt);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 2u) << r.out;
    EXPECT_EQ(r.out, std::string("tepa.exe: unbekannte Angabe \"") + c.named +
                         "\" (Hilfe: tepa.exe --help)\r\n");
  }
  EXPECT_EQ(names_in(here.path), "");
}

// A folder whose name has the letters that code page 437 has in both cases
// ("Jürgen äöéåæçñ"): the list shows it upper-cased as DOS did ("JÜRGEN
// ÄÖÉÅÆÇÑ"), in the code page of the output, and the files land in it.
TEST(UpperCase, AFolderIsListedUpperCasedAsDosDid) {
  temp_dir tmp;
  const fs::path folder = tmp.path / L"J\u00fcrgen \u00e4\u00f6\u00e9\u00e5\u00e6\u00e7\u00f1";
  ASSERT_TRUE(fs::create_directory(folder));
  fs::copy_file(program_file(), folder / "tepa.exe");
  win_run_options opt;
  opt.command_line = quoted(folder / "tepa.exe");
  opt.cwd = folder;
  opt.env[L"PATH"] = std::nullopt;
  opt.input = dialogue(90, 2024);
  const win_run_result r = win_run(opt);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 0u) << r.out;
  const std::string listed =
      dos_form(tmp.path) +
      text_in_code_page(
          "\\J\xc3\x9cRGEN \xc3\x84\xc3\x96\xc3\x89\xc3\x85\xc3\x86\xc3\x87\xc3\x91\\",
          redirected_code_page());
  for (int m = 1; m <= 12; m++) {
    EXPECT_NE(r.out.find("\r\n " + listed + month_name(m, 2024)), std::string::npos)
        << month_name(m, 2024) << "\n"
        << r.out;
  }
  EXPECT_EQ(names_in(folder),
            "01_24.txt 02_24.txt 03_24.txt 04_24.txt 05_24.txt 06_24.txt "
            "07_24.txt 08_24.txt 09_24.txt 10_24.txt 11_24.txt 12_24.txt "
            "tepa.exe");
  EXPECT_EQ(names_in(tmp.path),
            fs::path(L"J\u00fcrgen \u00e4\u00f6\u00e9\u00e5\u00e6\u00e7\u00f1").string());
}

// Folders whose names have characters that code page 437 lacks ("\u20acURO
// \u2603", and beside it "\u2013URO \u2603" with an en dash): the list shows
// each such character as one '?', not as a short name, and the files land
// in the folder the program was started in, not in its twin.
TEST(CodePage, ACharacterTheCodePageLacksShowsAsOneQuestionMark) {
  for (const wchar_t* name : {L"\u20acURO \u2603", L"\u2013URO \u2603"}) {
    SCOPED_TRACE(fs::path(name).string());
    temp_dir tmp;
    const fs::path folder = tmp.path / name;
    const fs::path twin =
        tmp.path / (name[0] == L'\u20ac' ? L"\u2013URO \u2603" : L"\u20acURO \u2603");
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(fs::create_directory(twin));
    fs::copy_file(program_file(), folder / "tepa.exe");
    fs::copy_file(program_file(), twin / "tepa.exe");
    win_run_options opt;
    opt.command_line = quoted(folder / "tepa.exe");
    opt.cwd = folder;
    opt.env[L"PATH"] = std::nullopt;
    opt.input = dialogue(90, 2024);
    const win_run_result r = win_run(opt);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    for (int m = 1; m <= 12; m++) {
      EXPECT_NE(r.out.find("\r\n " + dos_form(tmp.path) + "\\?URO ?\\" + month_name(m, 2024)),
                std::string::npos)
          << month_name(m, 2024) << "\n"
          << r.out;
    }
    EXPECT_EQ(names_in(folder),
              "01_24.txt 02_24.txt 03_24.txt 04_24.txt 05_24.txt 06_24.txt "
              "07_24.txt 08_24.txt 09_24.txt 10_24.txt 11_24.txt 12_24.txt "
              "tepa.exe");
    EXPECT_EQ(names_in(twin), "tepa.exe");
  }
}

}  // namespace
