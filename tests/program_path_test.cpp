/*
 * Checks the search for the program file, the split of the path it finds and the join of a month
 * file's path, all against a DOS machine held in memory. The steps hand their results on through
 * the global gv: the search sets gv.p, the split turns that into gv.drive, gv.dire, gv.file and
 * gv.ext, and the join builds gv.g from these four. Because gv outlives a single case,
 * reset_globals() has to come before each one. Tables of cases cover the search and the split with
 * its join; the later tests run the steps in sequence, directly or through monats_datei.
 */
#include "monthfile/program_path.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calendar/calendar.h"
#include "monthfile/month_file.h"
#include "ohne/globals.h"
#include "support/month_facts.h"

namespace {

// A DOS machine in memory: the paths that exist (compared without regard to
// case), the current drive, each drive's current directory and PATH. It
// records every path the search asks about.
class fake_dos final : public dos_view {
 public:
  fake_dos(char drive, std::map<char, std::string> dirs, std::string path,
           const std::vector<std::string>& existing)
      : drive_(drive), dirs_(std::move(dirs)), path_(std::move(path)) {
    // Folded with the same upper() that find_first applies to the question. If only one side were
    // folded, a path listed in lower case could not be found.
    for (const std::string& e : existing) existing_.insert(upper(e));
  }

  char current_drive() const override { return drive_; }
  // The answer carries neither drive nor leading backslash, as in "home\\ann\\cal". A drive
  // without an entry answers "", the same as a drive standing at its root.
  std::string current_dir(char drive) const override {
    auto it = dirs_.find(drive);
    return it == dirs_.end() ? "" : it->second;
  }
  bool find_first(const std::string& path) const override {
    // Recorded as asked, before folding, so that expected_asked also checks the upper-casing done
    // by the search itself; the lookup below would hide a lower-case letter.
    asked.push_back(path);
    return existing_.count(upper(path)) > 0;
  }
  std::string path_variable() const override { return path_; }

  // Mutable because find_first is const in the interface and still has to record.
  mutable std::vector<std::string> asked;

 private:
  char drive_;
  std::map<char, std::string> dirs_;
  std::string path_;
  std::set<std::string> existing_;
};

struct search_case {
  const char* what;
  char drive;
  std::map<char, std::string> dirs;
  std::string path;
  std::vector<std::string> existing;
  // Empty when no candidate exists.
  std::string expected_p;
  // Every candidate in the order tried; not checked when empty.
  std::vector<std::string> expected_asked;
};

const std::string long_segment(200, 'L');  // far beyond DOS's 80-character paths

TEST(ProgramPath, SearchTriesThePlacesInOrder) {
  // An entry is relative unless it starts with a drive or a separator. With D: current and
  // standing in X, "\\BIN;bin" gives D:\BIN and then D:\X\BIN. The drive counts only as the very
  // first character: " C:\\A " starts with a blank, so it is taken as a directory name below
  // C:\WORK.
  const std::vector<search_case> cases = {
      {"current directory before PATH, upper-cased",
       'C',
       {{'C', "home\\ann\\cal"}},
       "C:\\TOOLS",
       {"C:\\HOME\\ANN\\CAL\\TEPA.EXE", "C:\\TOOLS\\TEPA.EXE"},
       "C:\\HOME\\ANN\\CAL\\TEPA.EXE",
       {"C:\\HOME\\ANN\\CAL\\TEPA.EXE"}},
      {"code page 437 letters of the directories upper-cased as DOS did",
       'C',
       {{'C', "home\\j\x81rgen"}},
       "C:\\\x84\x94\x82\x86\x91\x87\xA4\xA0\xE1",
       {},
       "",
       {"C:\\HOME\\J\x9ARGEN\\TEPA.EXE", "C:\\\x8E\x99\x90\x8F\x92\x80\xA5\xA0\xE1\\TEPA.EXE"}},
      {"PATH from left to right, first hit wins",
       'C',
       {{'C', "WORK"}},
       "C:\\A;c:\\b;C:\\C",
       {"C:\\B\\TEPA.EXE", "C:\\C\\TEPA.EXE"},
       "C:\\B\\TEPA.EXE",
       {"C:\\WORK\\TEPA.EXE", "C:\\A\\TEPA.EXE", "C:\\B\\TEPA.EXE"}},
      {"lower-case drive letter is upper-cased",
       'C',
       {{'C', "WORK"}},
       "d:\\tools",
       {"D:\\TOOLS\\TEPA.EXE"},
       "D:\\TOOLS\\TEPA.EXE",
       {}},
      {"relative directory on another drive uses that drive's directory",
       'C',
       {{'C', "WORK"}, {'D', "games"}},
       "d:bin",
       {"D:\\GAMES\\BIN\\TEPA.EXE"},
       "D:\\GAMES\\BIN\\TEPA.EXE",
       {}},
      {"relative directory without drive lies below the current directory",
       'C',
       {{'C', "WORK"}},
       "bin\\x",
       {"C:\\WORK\\BIN\\X\\TEPA.EXE"},
       "C:\\WORK\\BIN\\X\\TEPA.EXE",
       {}},
      {"another current drive is the default for entries without drive",
       'D',
       {{'C', "WORK"}, {'D', "X"}},
       "\\BIN;bin",
       {},
       "",
       {"D:\\X\\TEPA.EXE", "D:\\BIN\\TEPA.EXE", "D:\\X\\BIN\\TEPA.EXE"}},
      {"empty entry and a drive alone are roots, not current directories",
       'C',
       {{'C', "WORK"}, {'D', "X"}},
       "C:\\A;;D:",
       {},
       "",
       {"C:\\WORK\\TEPA.EXE", "C:\\A\\TEPA.EXE", "C:\\TEPA.EXE", "D:\\TEPA.EXE"}},
      {"empty entry finds the file in the root",
       'C',
       {{'C', "WORK"}},
       ";C:\\B",
       {"C:\\TEPA.EXE", "C:\\B\\TEPA.EXE"},
       "C:\\TEPA.EXE",
       {}},
      {"a semicolon at the very end adds no entry",
       'C',
       {{'C', "WORK"}},
       "C:\\A;",
       {"C:\\TEPA.EXE"},
       "",
       {"C:\\WORK\\TEPA.EXE", "C:\\A\\TEPA.EXE"}},
      {"empty PATH: only the current directory",
       'C',
       {{'C', "WORK"}},
       "",
       {"C:\\TEPA.EXE"},
       "",
       {"C:\\WORK\\TEPA.EXE"}},
      {"current directory at the root",
       'C',
       {{'C', ""}},
       "bin",
       {"C:\\BIN\\TEPA.EXE"},
       "C:\\BIN\\TEPA.EXE",
       {"C:\\TEPA.EXE", "C:\\BIN\\TEPA.EXE"}},
      {"an entry ending in a separator gets none added",
       'C',
       {{'C', "WORK"}},
       "C:\\A\\;C:/b/;C:/c",
       {},
       "",
       {"C:\\WORK\\TEPA.EXE", "C:\\A\\TEPA.EXE", "C:/B/TEPA.EXE", "C:/C\\TEPA.EXE"}},
      {"blanks are kept",
       'C',
       {{'C', "WORK"}},
       " C:\\A ;C:\\my tools ",
       {"C:\\MY TOOLS \\TEPA.EXE"},
       "C:\\MY TOOLS \\TEPA.EXE",
       {"C:\\WORK\\TEPA.EXE", "C:\\WORK\\ C:\\A \\TEPA.EXE", "C:\\MY TOOLS \\TEPA.EXE"}},
      {"candidates of any length are tried",
       'C',
       {{'C', long_segment}},
       "C:\\" + long_segment + "\\" + long_segment,
       {"C:\\" + long_segment + "\\" + long_segment + "\\TEPA.EXE"},
       "C:\\" + long_segment + "\\" + long_segment + "\\TEPA.EXE",
       {"C:\\" + long_segment + "\\TEPA.EXE",
        "C:\\" + long_segment + "\\" + long_segment + "\\TEPA.EXE"}},
  };

  for (const search_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_globals();
    // A search without a hit must clear gv.p as well; the cases expecting "" would fail if this
    // value survived.
    gv.p = "stale";
    fake_dos dos(c.drive, c.dirs, c.path, c.existing);
    search_program_file(dos);
    EXPECT_EQ(gv.p, c.expected_p);
    if (!c.expected_asked.empty()) {
      // The whole sequence is compared, so a question asked after the hit fails too: with the file
      // in C:\B, C:\C must not appear.
      EXPECT_EQ(dos.asked, c.expected_asked);
    }
  }
}

struct split_case {
  std::string p;
  std::string drive;
  std::string dire;
  std::string file;
  std::string g;  // the month file's path for stem 01_24
};

TEST(ProgramPath, SplitAndJoin) {
  const std::string long_dir = "\\" + std::string(70, 'D') + "\\SUB\\";  // longer than 65
  // The directory keeps its closing separator, whichever slash it is. A colon marks a drive only
  // as the second character, so "AB:C\\TEPA.EXE" has none. The extension starts at the last dot of
  // the name: X.TAR.GZ leaves X.TAR, while the dot in the directory V1.2 cuts nothing.
  const std::vector<split_case> cases = {
      {"C:\\TOOLS\\CAL\\TEPA.EXE", "C:", "\\TOOLS\\CAL\\", "TEPA", "C:\\TOOLS\\CAL\\01_24.txt"},
      {"", "", "", "", "01_24.txt"},
      {"C:\\TEPA.EXE", "C:", "\\", "TEPA", "C:\\01_24.txt"},
      {"C:/B/TEPA.EXE", "C:", "/B/", "TEPA", "C:/B/01_24.txt"},
      {"C:\\A/B\\TEPA.EXE", "C:", "\\A/B\\", "TEPA", "C:\\A/B\\01_24.txt"},
      {"C:\\V1.2\\TEPA", "C:", "\\V1.2\\", "TEPA", "C:\\V1.2\\01_24.txt"},
      {"C:\\A\\X.TAR.GZ", "C:", "\\A\\", "X.TAR", "C:\\A\\01_24.txt"},
      {"AB:C\\TEPA.EXE", "", "AB:C\\", "TEPA", "AB:C\\01_24.txt"},
      {"C:TEPA.EXE", "C:", "", "TEPA", "C:01_24.txt"},
      {"TEPA.EXE", "", "", "TEPA", "01_24.txt"},
      {"C:" + long_dir + "TEPA.EXE", "C:", long_dir, "TEPA", "C:" + long_dir + "01_24.txt"},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.p);
    reset_globals();
    gv.p = c.p;
    // The split has to set "txt" itself, whatever extension the program file has, even none.
    gv.ext = "old";
    split_program_path();
    EXPECT_EQ(gv.drive, c.drive);
    EXPECT_EQ(gv.dire, c.dire);
    EXPECT_EQ(gv.file, c.file);
    EXPECT_EQ(gv.ext, "txt");
    // The split leaves the program's own name in gv.file, so the month's stem must go in between
    // split and join; otherwise the result would end in TEPA.txt.
    gv.file = "01_24";
    join_month_path();
    EXPECT_EQ(gv.g, c.g);
  }
}

// In the split cases gv.dire is empty or ends in a separator, so a directory without one is set by
// hand here.
TEST(ProgramPath, JoinAddsMissingBackslash) {
  reset_globals();
  gv.drive = "C:";
  gv.dire = "\\A";
  gv.file = "01_24";
  gv.ext = "txt";
  join_month_path();
  EXPECT_EQ(gv.g, "C:\\A\\01_24.txt");
}

// The month loop searches with its first month only; every later month's
// file lies in the same directory, even when the view would answer otherwise
// by then.
TEST(ProgramPath, SearchedOnceForTheWholeRun) {
  reset_globals();
  fill_tables();
  gv.ges_jahr = 2024;
  fake_dos dos('C', {{'C', "WORK"}}, "C:\\A", {"C:\\A\\TEPA.EXE"});
  // The fake opens no file, so each month ends at its open.
  EXPECT_FALSE(monats_datei(1, dos));
  // The path is complete although the month failed, since it is joined before the file is opened.
  EXPECT_EQ(gv.g, "C:\\A\\01_24.txt");
  const std::size_t asked = dos.asked.size();
  // C:\WORK\TEPA.EXE misses, then C:\A\TEPA.EXE hits.
  EXPECT_EQ(asked, 2u);
  // A new search through this view would lead to C:\B; its list of questions must stay empty.
  fake_dos elsewhere('C', {{'C', "WORK"}}, "C:\\B", {"C:\\B\\TEPA.EXE"});
  EXPECT_FALSE(monats_datei(2, elsewhere));
  EXPECT_FALSE(monats_datei(12, dos));
  EXPECT_EQ(gv.g, "C:\\A\\12_24.txt");
  EXPECT_EQ(dos.asked.size(), asked);
  EXPECT_TRUE(elsewhere.asked.empty());

  reset_globals();  // a new run searches again
  gv.ges_jahr = 2024;
  // The first month of a run need not be January: March starts the search here.
  EXPECT_FALSE(monats_datei(3, elsewhere));
  EXPECT_EQ(gv.g, "C:\\B\\03_24.txt");
}

// An empty gv.p splits into an empty drive and directory, and the join must add no backslash to
// those, or the file would land in the root instead of the working directory.
TEST(ProgramPath, FoundNowhereGivesTheBareName) {
  reset_globals();
  fake_dos dos('C', {{'C', "WORK"}}, "C:\\A;C:\\B", {});
  search_program_file(dos);
  split_program_path();
  gv.file = "01_24";
  join_month_path();
  EXPECT_EQ(gv.g, "01_24.txt");
}

}  // namespace
