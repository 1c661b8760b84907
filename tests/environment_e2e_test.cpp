// The built program in strange surroundings: odd PATH values, deep folders,
// directory names with blanks, non-ASCII bytes or twins that differ only in
// letter case. Each time: where the twelve files land and how
// the list shows their paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/month_facts.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// Texts of a case are written relative to a fresh directory T:
// "@" stands for T (its host path, or in a listed path its DOS form), and
// "{N}" for a directory below T, nested in names of 40 characters, whose DOS
// path C:\T\<dir> is exactly N characters long.
struct env_case {
  const char* name;
  std::vector<std::string> program_dirs;     // directories holding a copy of the program file
  std::string started;                       // the copy that is started
  std::string cwd;                           // working directory
  std::optional<std::string> path;           // PATH; none: unset
  std::string lands;                         // where the twelve files must be
  std::string listed;                        // directory part of each listed path; "": bare names
  std::vector<std::string> other_dirs = {};  // further directories, without a program file
  // Symbolic links made before the run: where the link lies, and its target.
  std::vector<std::pair<std::string, std::string>> links = {};
};

void PrintTo(const env_case& c, std::ostream* os) { *os << c.name; }

std::string resolve(std::string text, const fs::path& t, const std::string& t_shown, char fill,
                    char separator) {
  for (std::size_t at; (at = text.find('{')) != std::string::npos;) {
    const std::size_t close = text.find('}', at);
    const std::size_t n = std::stoul(text.substr(at + 1, close - at - 1));
    // "C:" + T + "\\" + dir
    std::string dir(n - 2 - t.string().size() - 1, fill);
    for (std::size_t k = 40; k + 1 < dir.size(); k += 41) dir[k] = separator;
    text.replace(at, close - at + 1, dir);
  }
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, t_shown);
  return text;
}

std::string host(const std::string& text, const fs::path& t) {
  return resolve(text, t, t.string(), 'd', '/');
}

const std::string five_thousand = "/" + std::string(4999, 'a');

std::vector<env_case> cases() {
  return {
      {"PathUnset", {"bin"}, "bin", "work", std::nullopt, "work", ""},
      // A PATH that is set but empty is one entry, the working directory.
      {"PathEmpty", {"bin"}, "bin", "work", "", "work", ""},
      {"OneVeryLongEntry", {"bin"}, "bin", "work", five_thousand, "work", ""},
      {"VeryLongEntryBeforeTheProgramDir",
       {"bin"},
       "bin",
       "work",
       five_thousand + ":@/bin",
       "bin",
       "@\\BIN\\"},
      // A folder of any depth is found, and the listed paths (over 200
      // characters) show it whole.
      {"DeepFolderThroughPath",
       {"{200}", "bin"},
       "bin",
       "work",
       "@/{200}:@/bin",
       "{200}",
       "@\\{200}\\"},
      // Relative entries start from the working directory; the candidate,
      // and so the listed path, keeps their text in upper case.
      {"RelativeEntry", {"rel/dir"}, "rel/dir", "", "rel/dir", "rel/dir", "@\\REL\\DIR\\"},
      {"EmptyAndDotEntriesBeforeARelativeOne",
       {"work/sub"},
       "work/sub",
       "work",
       "::.:sub",
       "work/sub",
       "@\\WORK\\SUB\\"},
      {"DotDotEntry", {"bin"}, "bin", "work", "../bin", "bin", "@\\WORK\\..\\BIN\\"},
      // An entry holding ';' is left out whole: neither "a;b" nor the "a" a
      // DOS PATH would split it into is searched.
      {"EntryWithSemicolonIsLeftOut",
       {"a", "a;b", "bin"},
       "bin",
       "work",
       "@/a;b:@/bin",
       "bin",
       "@\\BIN\\"},
      {"DeepFolderFromItsOwnFolder",
       {"{200}"},
       "{200}",
       "{200}",
       "/usr/bin:/bin:@/{200}",
       "{200}",
       "@\\{200}\\"},
      {"BlankInDirectoryName",
       {"Mein Kalender"},
       "Mein Kalender",
       "Mein Kalender",
       "/usr/bin:/bin",
       "Mein Kalender",
       "@\\MEIN KALENDER\\"},
      // A UTF-8 name is spelt in code page 437 on the DOS side and upper-
      // cased there as DOS did, the code page's letters of both cases
      // included (0x81 ü to 0x9A Ü, ...; á and ß have no upper case there),
      // and reaches the redirected stream as UTF-8 again.
      {"Utf8DirectoryName",
       {"Kalender-Gr\xc3\xbcn"},
       "Kalender-Gr\xc3\xbcn",
       "Kalender-Gr\xc3\xbcn",
       "/usr/bin:/bin",
       "Kalender-Gr\xc3\xbcn",
       "@\\KALENDER-GR\xc3\x9cN\\"},
      {"Utf8DirectoryNameWithEveryLetterOfBothCases",
       {"J\xc3\xbcrgen \xc3\xa4\xc3\xb6\xc3\xa9\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xb1\xc3\xa1\xc3\x9f"},
       "J\xc3\xbcrgen \xc3\xa4\xc3\xb6\xc3\xa9\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xb1\xc3\xa1\xc3\x9f",
       "J\xc3\xbcrgen \xc3\xa4\xc3\xb6\xc3\xa9\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xb1\xc3\xa1\xc3\x9f",
       "/usr/bin:/bin",
       "J\xc3\xbcrgen \xc3\xa4\xc3\xb6\xc3\xa9\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xb1\xc3\xa1\xc3\x9f",
       "@\\J\xc3\x9cRGEN "
       "\xc3\x84\xc3\x96\xc3\x89\xc3\x85\xc3\x86\xc3\x87\xc3\x91\xc3\xa1\xc3\x9f\\"},
      // A byte that is no part of UTF-8 (the Latin-1 ü, 0xFC) shows as a
      // '?', as a character the code page lacks does.
      {"Latin1DirectoryName",
       {"Kalender-Gr\xfcn"},
       "Kalender-Gr\xfcn",
       "Kalender-Gr\xfcn",
       "/usr/bin:/bin",
       "Kalender-Gr\xfcn",
       "@\\KALENDER-GR?N\\"},
      // Twins that differ only in case, each holding the program file: the
      // files land beside the copy that was found, whether in the working
      // directory or through PATH, with the twins at the last component or
      // at a middle one.
      {"TwinsStartedFromLowerCase", {"Kal", "kal"}, "kal", "kal", "/bin", "kal", "@\\KAL\\"},
      {"TwinsStartedFromMixedCase", {"Kal", "kal"}, "Kal", "Kal", "/bin", "Kal", "@\\KAL\\"},
      {"TwinsThroughPathToLowerCase",
       {"Kal", "kal"},
       "kal",
       "work",
       "/bin:@/kal",
       "kal",
       "@\\KAL\\"},
      {"TwinsThroughPathToMixedCase",
       {"Kal", "kal"},
       "Kal",
       "work",
       "/bin:@/Kal",
       "Kal",
       "@\\KAL\\"},
      {"MiddleTwinsStartedFromLowerCase",
       {"Kal/x", "kal/x"},
       "kal/x",
       "kal/x",
       "/bin",
       "kal/x",
       "@\\KAL\\X\\"},
      {"MiddleTwinsStartedFromMixedCase",
       {"Kal/x", "kal/x"},
       "Kal/x",
       "Kal/x",
       "/bin",
       "Kal/x",
       "@\\KAL\\X\\"},
      {"MiddleTwinsThroughPathToLowerCase",
       {"Kal/x", "kal/x"},
       "kal/x",
       "work",
       "/bin:@/kal/x",
       "kal/x",
       "@\\KAL\\X\\"},
      {"MiddleTwinsThroughPathToMixedCase",
       {"Kal/x", "kal/x"},
       "Kal/x",
       "work",
       "/bin:@/Kal/x",
       "Kal/x",
       "@\\KAL\\X\\"},
      // A twin without the program file does not hide the one that has it.
      {"TwinWithoutTheProgramFile", {"kal"}, "kal", "kal", "/bin", "kal", "@\\KAL\\", {"Kal"}},
      // Twins on PATH, or a PATH entry that is the working directory's twin:
      // the program upper-cases both to one text, so the later twin is handed
      // out as "@\.\kal", and the files land beside the program that ran.
      {"TwinsOnPathOnlyTheSecondHasTheProgram",
       {"kal"},
       "kal",
       "work",
       "@/Kal:@/kal",
       "kal",
       "@\\.\\KAL\\",
       {"Kal"}},
      {"TwinsOnPathBothHaveTheProgram",
       {"Kal", "kal"},
       "Kal",
       "work",
       "/bin:@/Kal:@/kal",
       "Kal",
       "@\\KAL\\"},
      {"PathEntryIsTheWorkingDirectorysTwin",
       {"kal"},
       "kal",
       "Kal",
       "/usr/bin::@/kal",
       "kal",
       "@\\.\\KAL\\"},
      {"TwinsInUpperAndMixedCase",
       {"X/KAL"},
       "X/KAL",
       "work",
       "@/X/Kal:@/X/KAL",
       "X/KAL",
       "@\\X\\.\\KAL\\",
       {"X/Kal"}},
      // Twins in the letters of code page 437: "jürgen" and "JÜRGEN" are
      // one name to the program, as "kal" and "KAL" are, so the same rules
      // hold: each twin handed out names itself, and a PATH entry that is
      // the working directory's twin is told apart by a ".".
      {"Cp437TwinsStartedFromLowerCase",
       {"J\xc3\x9cRGEN", "j\xc3\xbcrgen"},
       "j\xc3\xbcrgen",
       "j\xc3\xbcrgen",
       "/bin",
       "j\xc3\xbcrgen",
       "@\\J\xc3\x9cRGEN\\"},
      {"Cp437TwinsStartedFromUpperCase",
       {"J\xc3\x9cRGEN", "j\xc3\xbcrgen"},
       "J\xc3\x9cRGEN",
       "J\xc3\x9cRGEN",
       "/bin",
       "J\xc3\x9cRGEN",
       "@\\J\xc3\x9cRGEN\\"},
      {"Cp437PathEntryIsTheWorkingDirectorysTwin",
       {"j\xc3\xbcrgen"},
       "j\xc3\xbcrgen",
       "J\xc3\x9cRGEN",
       "/usr/bin::@/j\xc3\xbcrgen",
       "j\xc3\xbcrgen",
       "@\\.\\J\xc3\x9cRGEN\\"},
      // ".." after a link goes up from the link's target, as the system
      // went when it started the program: lnk/../kal2 is sub/kal2.
      {"LinkBeforeDotDot",
       {"kal2", "sub/kal2"},
       "sub/kal2",
       "work",
       "/bin:@/lnk/../kal2",
       "sub/kal2",
       "@\\LNK\\..\\KAL2\\",
       {"sub/deeper"},
       {{"lnk", "sub/deeper"}}},
      {"LinkBeforeDotDotInARelativeEntry",
       {"kal2", "sub/kal2"},
       "sub/kal2",
       "",
       "lnk/../kal2",
       "sub/kal2",
       "@\\LNK\\..\\KAL2\\",
       {"sub/deeper"},
       {{"lnk", "sub/deeper"}}},
      // Up to the host's path limit (4096 bytes with the month file's name)
      // the files land beside the program.
      {"FolderNearTheHostLimit",
       {"{4000}"},
       "{4000}",
       "{4000}",
       "/usr/bin:/bin",
       "{4000}",
       "@\\{4000}\\"},
      {"FolderNearTheHostLimitThroughPath",
       {"{4000}"},
       "{4000}",
       "work",
       "/usr/bin:@/{4000}",
       "{4000}",
       "@\\{4000}\\"},
  };
}

class EnvironmentE2E : public ::testing::TestWithParam<env_case> {};

TEST_P(EnvironmentE2E, FilesLandWhereTheListSays) {
  const env_case& c = GetParam();
  temp_dir tmp;
  const fs::path& t = tmp.path;
  for (const std::string& d : c.program_dirs) {
    fs::create_directories(t / host(d, t));
    fs::copy_file(OHNE_PROGRAM, t / host(d, t) / "tepa.exe");
  }
  for (const std::string& d : c.other_dirs) fs::create_directories(t / host(d, t));
  for (const auto& [link, target] : c.links) fs::create_directory_symlink(target, t / link);
  fs::create_directories(t / host(c.cwd, t));

  run_options opt;
  opt.program = t / host(c.started, t) / "tepa.exe";
  opt.cwd = t / host(c.cwd, t);
  opt.input = "90\r2024\r\x1b";
  if (c.path) {
    opt.path_env = host(*c.path, t);
  } else {
    opt.unset_path = true;
  }
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << "status " << r.status << "\n" << r.out;

  const std::string shown = c.listed.empty() ? "" : resolve(c.listed, t, dos_form(t), 'D', '\\');
  std::string list = " Es sind folgende Text-Monats-Files:";
  for (int m = 1; m <= 12; m++) list += "\n " + shown + month_file_name(m, "24");
  EXPECT_NE(r.out.find(list + " entstanden!"), std::string::npos) << r.out;

  const fs::path lands = t / host(c.lands, t);
  EXPECT_EQ(slurp(lands / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  for (int m = 1; m <= 12; m++) {
    const fs::path f = lands / month_file_name(m, "24");
    ASSERT_TRUE(fs::is_regular_file(f)) << f;
    EXPECT_TRUE(whole_size(fs::file_size(f), 90)) << f << ": " << fs::file_size(f);
  }
  // And nowhere else.
  int made = 0;
  for (const auto& e : fs::recursive_directory_iterator(t)) {
    made += e.path().extension() == ".txt";
  }
  EXPECT_EQ(made, 12);
}

INSTANTIATE_TEST_SUITE_P(EnvironmentE2E, EnvironmentE2E, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// A shell command in `dir`; $0 is the program file.
run_result shell(const fs::path& dir, const std::string& command, const std::string& input = "") {
  run_options opt;
  opt.program = OHNE_PROGRAM;
  opt.cwd = dir;
  opt.wrapper = {"/bin/sh", "-c", command};
  opt.input = input;
  return run_program(opt);
}

// Past the host's path limit no month file can be made: the program, started
// from a folder some 4400 characters deep (reached step by step with the
// shell's physical cd, as no single path may be that long), ends the list at
// once with the failure message and the name of the first month file, which
// lists no path, leaves nothing behind and says so in its exit status.
TEST(EnvironmentE2EDeep, PastTheHostPathLimitTheFilesCannotBeSaved) {
  temp_dir tmp;
  const std::string seg(200, 'd');
  std::string make, down;
  for (int k = 0; k < 22; k++) {
    make += "mkdir " + seg + " && cd -P " + seg + " && ";
    down += "cd -P " + seg + " && ";
  }
  const run_result r =
      shell(tmp.path, make + "cp \"$0\" tepa.exe && exec ./tepa.exe", "90\r2024\r\x1b");
  EXPECT_TRUE(ended_normally(r, 1)) << "status " << r.status << "\n" << r.out;
  EXPECT_NE(r.out.find(" Es sind folgende Text-Monats-Files:\n\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Monats-Textdatei l\xc3\xa4\xc3\x9f"
                       "t sich nicht speichern! entstanden!\n 01_24.txt"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("\\"), std::string::npos) << r.out;
  EXPECT_EQ(shell(tmp.path, down + "ls -A").out, "tepa.exe\n");
  // The tree is too deep for a removal by full paths.
  EXPECT_TRUE(ended_normally(shell(tmp.path, "rm -rf " + seg)));
}

}  // namespace
