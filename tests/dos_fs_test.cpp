#include "host/dos_fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/posix/dos_paths.h"
#include "monthfile/program_path.h"
#include "ohne/globals.h"
#include "support/files.h"
#include "support/month_facts.h"

namespace {

namespace fs = std::filesystem;

std::string backslashes(std::string s) {
  for (char& ch : s) {
    if (ch == '/') ch = '\\';
  }
  return s;
}

void put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A fresh temporary directory holding cal/tepa.exe. `root` is its host path,
// `dos` the same place as the program would write it (upper case). The
// working directory and PATH are put back afterwards (`place` is made first
// and goes last, after the directory).
class DosFs : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tmp.path.string();
    dos = dos_form(root);
    fs::create_directory(root + "/cal");
    put(root + "/cal/tepa.exe", "program");
  }

  saved_place place;
  temp_dir tmp;
  std::string root;
  std::string dos;
};

TEST_F(DosFs, HostPathMatchesNamesWithoutRegardToCase) {
  const std::string tepa = root + "/cal/tepa.exe";
  const std::string dos_lower = "c:" + backslashes(root);
  struct row {
    std::string dos_path;
    std::string host;
  };
  const std::vector<row> rows = {
      {dos + "\\CAL\\TEPA.EXE", tepa},
      {dos_lower + "/Cal/Tepa.Exe", tepa},
      {upper(backslashes(root)) + "\\CAL\\TEPA.EXE", tepa},  // no drive
      {dos + "\\CAL\\..\\CAL\\.\\\\TEPA.EXE", tepa},
      {"C:\\..\\..\\" + dos.substr(3) + "\\CAL\\TEPA.EXE", tepa},  // ".." at the root stays
      {dos + "\\CAL\\New_File.Txt", root + "/cal/New_File.Txt"},
      {dos + "\\NoDir\\A.TXT", root + "/NoDir/A.TXT"},
      {"C:\\", "/"},
      {"D:\\TMP", ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(host_path(r.dos_path), r.host) << r.dos_path;
  }
}

TEST_F(DosFs, ExactNameFirstElseFirstInByteOrder) {
  for (const char* name : {"cal2", "Cal2", "cAL2"}) fs::create_directory(root + "/" + name);
  fs::create_directory(root + "/zz");
  EXPECT_EQ(host_path(dos + "\\cal2"), root + "/cal2");
  EXPECT_EQ(host_path(dos + "\\cAL2"), root + "/cAL2");
  EXPECT_EQ(host_path(dos + "\\CAL2"), root + "/Cal2");  // 'C' < 'c'
  EXPECT_EQ(host_path(dos + "\\cal2\\..\\ZZ"), root + "/zz");
}

// Of names that differ from the one asked for only in letter case, the
// exact one wins, else the first in byte order, whatever order the folder
// lists them in (each set is made in another order, so that the first or
// the last entry listed is not the answer by chance). Files at the last
// component, folders at a middle one.
TEST_F(DosFs, TwinsAnswerTheExactNameElseTheFirstInByteOrder) {
  struct row {
    std::vector<std::string> made;  // in this order
    std::string asked;
    std::string found;
  };
  const std::vector<row> rows = {
      {{"NOTE.txt", "note.txt", "Note.TXT"}, "NOTE.TXT", "NOTE.txt"},
      {{"b.txt", "B.txt", "b.TXT"}, "B.TXT", "B.txt"},
      {{"xy", "xY", "Xy"}, "XY", "Xy"},
      {{"abC", "aBc", "abc", "Abc", "aBC", "ABc", "AbC"}, "ABC", "ABc"},
      {{"Kal", "kal"}, "kal", "kal"},
      {{"kal", "KAL", "Kal"}, "Kal", "Kal"},
      {{"01_24.TXT", "01_24.txt"}, "01_24.txt", "01_24.txt"},
  };
  for (std::size_t k = 0; k < rows.size(); k++) {
    const row& r = rows[k];
    SCOPED_TRACE(r.asked + " among " + std::to_string(r.made.size()));
    const std::string files = root + "/files" + std::to_string(k);
    const std::string folders = root + "/folders" + std::to_string(k);
    fs::create_directories(files);
    fs::create_directories(folders);
    for (const std::string& name : r.made) {
      put(files + "/" + name, name);
      fs::create_directories(folders + "/" + name);
      put(folders + "/" + name + "/x.txt", name);
    }
    const std::string at = dos + "\\FILES" + std::to_string(k) + "\\";
    EXPECT_EQ(host_path(at + r.asked), files + "/" + r.found);
    const std::string below = dos + "\\FOLDERS" + std::to_string(k) + "\\";
    EXPECT_EQ(host_path(below + r.asked + "\\X.TXT"), folders + "/" + r.found + "/x.txt");
  }
}

// Places handed out at different times whose DOS spellings differ only in
// letter case: a path in the very spelling of one of them names that one,
// though the other was handed out later; in any other spelling the later
// one.
TEST_F(DosFs, TwinPlacesHandedOutApartAnswerTheirOwnSpelling) {
  for (const char* d : {"Kal", "kal"}) {
    fs::create_directories(root + "/" + d);
    put(root + "/" + d + "/tepa.exe", "program");
  }
  ASSERT_EQ(chdir((root + "/kal").c_str()), 0);
  host_dos().current_dir('C');
  ASSERT_EQ(chdir((root + "/Kal").c_str()), 0);
  host_dos().current_dir('C');
  const std::string spelt = "C:" + backslashes(root);  // the host's own spelling
  EXPECT_EQ(host_path(spelt + "\\kal\\tepa.exe"), root + "/kal/tepa.exe");
  EXPECT_EQ(host_path(spelt + "\\Kal\\tepa.exe"), root + "/Kal/tepa.exe");
  EXPECT_EQ(host_path(spelt + "\\kal\\01_24.TXT"), root + "/kal/01_24.TXT");
  EXPECT_EQ(host_path(dos + "\\KAL\\TEPA.EXE"), root + "/Kal/tepa.exe");
}

// A name in code page 437 is found under its UTF-8 spelling in any letter
// case of a to z, in folders the view never handed out: the UTF-8 spelling
// of the very name first, else the first entry in byte order whose code page
// 437 spelling matches. A folder named in the code page's own bytes (no
// UTF-8, as an old DOS tool wrote it) is found in another case as well.
TEST_F(DosFs, CodePage437NamesAreFoundInAnotherCaseOutsideHandedOutPlaces) {
  for (const char* d :
       {"Gr\xc3\xbcn", "m\xc3\xa4rz/sub", "twins/Gr\xc3\xbcn", "twins/GR\xc3\xbcN", "alt/gr\x81n"})
    fs::create_directories(root + "/" + d);
  put(root + "/m\xc3\xa4rz/M\xc3\xa4rz.txt", "text");
  struct row {
    std::string asked;  // below `dos`
    std::string host;   // below `root`
  };
  const std::vector<row> rows = {
      {"\\GR\x81N", "/Gr\xc3\xbcn"},
      {"\\gr\x81n\\01_24.TXT", "/Gr\xc3\xbcn/01_24.TXT"},
      {"\\M\x84RZ\\SUB", "/m\xc3\xa4rz/sub"},
      {"\\M\x84RZ\\M\x84RZ.TXT", "/m\xc3\xa4rz/M\xc3\xa4rz.txt"},
      {"\\TWINS\\Gr\x81n", "/twins/Gr\xc3\xbcn"},
      {"\\TWINS\\gR\x81n", "/twins/GR\xc3\xbcN"},
      {"\\ALT\\GR\x81N", "/alt/gr\x81n"},
  };
  for (const row& r : rows) EXPECT_EQ(host_path(dos + r.asked), root + r.host) << r.asked;
}

// A place handed out inside another one of its twin's: the longer place
// answers a path that begins with it, whichever was handed out last and
// even where the path spells the shorter one exactly.
TEST_F(DosFs, TheLongestHandedOutPlaceAnswers) {
  for (const char* d : {"kal/sub", "Kal/sub"}) {
    fs::create_directories(root + "/" + d);
    put(root + "/" + d + "/tepa.exe", "program");
  }
  const std::string spelt = "C:" + backslashes(root);  // the host's own spelling
  for (const bool path_first : {true, false}) {
    SCOPED_TRACE(path_first ? "PATH, then the working directory" : "the other way round");
    for (int step = 0; step < 2; step++) {
      if ((step == 0) == path_first) {
        setenv("PATH", (root + "/Kal/sub").c_str(), 1);
        host_dos().path_variable();
      } else {
        ASSERT_EQ(chdir((root + "/kal").c_str()), 0);
        host_dos().current_dir('C');
      }
    }
    EXPECT_EQ(host_path(dos + "\\KAL\\SUB\\TEPA.EXE"), root + "/Kal/sub/tepa.exe");
    EXPECT_EQ(host_path(spelt + "\\kal\\SUB\\TEPA.EXE"), root + "/Kal/sub/tepa.exe");
    EXPECT_EQ(host_path(dos + "\\KAL\\TEPA.EXE"), root + "/kal/TEPA.EXE");
  }
}

// A PATH entry with a name whose character code page 437 lacks shows it as
// one '?' and its other names in the code page; the program's upper-cased
// copy of it still leads to the folder and its program file.
TEST_F(DosFs, APathEntryOutsideCodePage437IsFoundInUpperCase) {
  const std::string folder = root + "/gr\xc3\xbcn/\xe6\x97\xa5";
  fs::create_directories(folder);
  put(folder + "/tepa.exe", "program");
  ASSERT_EQ(chdir(root.c_str()), 0);
  setenv("PATH", folder.c_str(), 1);
  reset_globals();
  search_program_file(host_dos());
  EXPECT_EQ(gv.p, dos + "\\GR\x9aN\\?\\TEPA.EXE");
  EXPECT_EQ(host_path(gv.p), folder + "/tepa.exe");
}

// Twins that differ only in case, at the last and at a middle component: a
// place the view handed out names exactly its own twin, in whatever case the
// program passes it back, and the lookup by case goes on beyond it.
TEST_F(DosFs, HandedOutPlacesNameExactlyTheirTwin) {
  for (const char* d : {"Kal", "kal", "Mid/x", "mid/x", "rel/Sub", "rel/sub"}) {
    fs::create_directories(root + "/" + d);
    put(root + "/" + d + "/tepa.exe", "program");
  }
  struct row {
    const char* cwd;    // handed out as the current directory
    std::string path;   // handed out as PATH
    std::string asked;  // the DOS path passed back, below `dos`
    std::string host;   // the host path it names, below `root`
  };
  const std::vector<row> rows = {
      {"kal", "/bin", "\\KAL\\TEPA.EXE", "/kal/tepa.exe"},
      {"Kal", "/bin", "\\KAL\\TEPA.EXE", "/Kal/tepa.exe"},
      {"kal", "/bin", "\\kal\\tepa.exe", "/kal/tepa.exe"},
      {"mid/x", "/bin", "\\MID\\X\\TEPA.EXE", "/mid/x/tepa.exe"},
      {"Mid/x", "/bin", "\\MID\\X\\..\\X\\TEPA.EXE", "/Mid/x/tepa.exe"},
      {"cal", root + "/kal", "\\KAL\\TEPA.EXE", "/kal/tepa.exe"},
      {"cal", root + "/Kal:" + root + "/mid/x", "\\KAL\\TEPA.EXE", "/Kal/tepa.exe"},
      {"cal", root + "/Kal:" + root + "/mid/x", "\\MID\\X\\TEPA.EXE", "/mid/x/tepa.exe"},
      // Twins handed out together: the later one is handed out with a "."
      // before its last component, and either text names its own twin.
      {"kal", root + "/Kal", "\\KAL\\01_24.TXT", "/kal/01_24.TXT"},
      {"kal", root + "/Kal", "\\.\\KAL\\01_24.TXT", "/Kal/01_24.TXT"},
      {"cal", root + "/Kal:" + root + "/kal", "\\KAL\\TEPA.EXE", "/Kal/tepa.exe"},
      {"cal", root + "/Kal:" + root + "/kal", "\\.\\KAL\\TEPA.EXE", "/kal/tepa.exe"},
      {"cal", root + "/mid/x:" + root + "/Mid/x", "\\MID\\.\\X\\TEPA.EXE", "/Mid/x/tepa.exe"},
      // Beyond a handed-out place, the first in byte order.
      {"", "/bin", "\\REL\\SUB\\TEPA.EXE", "/rel/Sub/tepa.exe"},
      // A relative entry names its place below the working directory.
      {"", "rel/sub", "\\REL\\SUB\\TEPA.EXE", "/rel/sub/tepa.exe"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.cwd) + " | " + r.path + " | " + r.asked);
    // In the search's order: the working directory, then PATH.
    ASSERT_EQ(chdir((root + "/" + r.cwd).c_str()), 0);
    host_dos().current_dir('C');
    setenv("PATH", r.path.c_str(), 1);
    host_dos().path_variable();
    EXPECT_EQ(host_path(dos + r.asked), root + r.host);
  }
}

// Lookups one after another, as the program makes them, each name exactly
// what its own text says: a name in one twin does not carry over to the
// other, nor to a folder below it or to the place itself.
TEST_F(DosFs, LookupsInAHandedOutPlaceOneAfterAnother) {
  for (const char* d : {"Kal/sub", "kal/sub"}) fs::create_directories(root + "/" + d);
  ASSERT_EQ(chdir((root + "/kal").c_str()), 0);
  host_dos().current_dir('C');
  setenv("PATH", (root + "/Kal").c_str(), 1);
  host_dos().path_variable();
  struct row {
    std::string asked;  // below `dos`
    std::string host;   // below `root`
  };
  const std::vector<row> rows = {
      {"\\KAL\\01_24.TXT", "/kal/01_24.TXT"},
      {"\\.\\KAL\\01_24.TXT", "/Kal/01_24.TXT"},
      {"\\KAL\\02_24.TXT", "/kal/02_24.TXT"},
      {"\\KAL\\..", ""},
      {"\\KAL\\SUB\\", "/kal/sub"},
      {"\\KAL\\SUB\\F.TXT", "/kal/sub/F.TXT"},
      {"\\KAL\\", "/kal"},
      {"\\KAL\\.", "/kal"},
      {"\\.\\KAL\\SUB\\F.TXT", "/Kal/sub/F.TXT"},
      {"\\.\\KAL\\03_24.TXT", "/Kal/03_24.TXT"},
  };
  for (const row& r : rows) EXPECT_EQ(host_path(dos + r.asked), root + r.host) << r.asked;
}

// Lookups in a handed-out place follow the folder as it is when they are
// made: a file made there under the name the view gave is found from then
// on in any case, one that another program made meanwhile in another case
// is the one a later lookup names (no twin of it is made), and an entry
// removed since an earlier lookup no longer counts.
TEST_F(DosFs, LookupsInAHandedOutPlaceFollowFilesMadeAndRemoved) {
  put(root + "/cal/Old.txt", "old");
  ASSERT_EQ(chdir((root + "/cal").c_str()), 0);
  host_dos().current_dir('C');
  const std::string cal = dos + "\\CAL\\";
  EXPECT_EQ(host_path(cal + "OLD.TXT"), root + "/cal/Old.txt");
  EXPECT_EQ(host_path(cal + "01_24.txt"), root + "/cal/01_24.txt");
  put(root + "/cal/01_24.txt", "new");  // as the month file's open does
  EXPECT_EQ(host_path(cal + "01_24.TXT"), root + "/cal/01_24.txt");
  EXPECT_EQ(host_path("01_24.TXT"), root + "/cal/01_24.txt");
  EXPECT_EQ(host_path(cal + "02_24.txt"), root + "/cal/02_24.txt");
  put(root + "/cal/02_24.TXT", "made by another program");
  EXPECT_EQ(host_path(cal + "02_24.txt"), root + "/cal/02_24.TXT");
  fs::remove(root + "/cal/Old.txt");
  EXPECT_EQ(host_path(cal + "OLD.TXT"), root + "/cal/OLD.TXT");
}

TEST_F(DosFs, FindFirstWantsAnExistingFileOrDirectory) {
  dos_view& host = host_dos();
  EXPECT_TRUE(host.find_first(dos + "\\CAL\\TEPA.EXE"));
  EXPECT_TRUE(host.find_first(dos + "\\CAL"));
  EXPECT_FALSE(host.find_first(dos + "\\CAL\\TEPA.COM"));
  EXPECT_FALSE(host.find_first(dos + "\\NODIR\\TEPA.EXE"));
  EXPECT_FALSE(host.find_first("D" + dos.substr(1) + "\\CAL\\TEPA.EXE"));
}

TEST_F(DosFs, CurrentDirectoryIsTheWorkingDirectory) {
  dos_view& host = host_dos();
  EXPECT_EQ(host.current_drive(), 'C');
  ASSERT_EQ(chdir((root + "/cal").c_str()), 0);
  EXPECT_EQ(host.current_dir('C'), backslashes(root.substr(1)) + "\\cal");
  EXPECT_EQ(host.current_dir('D'), "");
  EXPECT_EQ(host_path("TEPA.EXE"), root + "/cal/tepa.exe");
  EXPECT_EQ(host_path("C:TEPA.EXE"), root + "/cal/tepa.exe");
  EXPECT_EQ(host_path("..\\CAL\\TEPA.EXE"), root + "/cal/tepa.exe");
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(host.current_dir('C'), "");
}

TEST_F(DosFs, PathVariableInDosForm) {
  struct row {
    std::optional<std::string> host;
    std::string dos;
  };
  const std::vector<row> rows = {
      {"/usr/local/bin:/bin", "C:\\usr\\local\\bin;C:\\bin"},
      {"bin:./x/y", "bin;.\\x\\y"},
      {"/a::/b", "C:\\a;.;C:\\b"},
      {":/a", ".;C:\\a"},
      {"/a:", "C:\\a;."},
      {"/a;b:/c", "C:\\c"},
      {"/", "C:\\"},
      // Twins that the program's upper-casing would make one are kept apart
      // by "." components; one folder given twice needs none.
      {"/k/Kal:/k/kal", "C:\\k\\Kal;C:\\k\\.\\kal"},
      {"/X/Kal:/X/KAL:/X/kal/", "C:\\X\\Kal;C:\\X\\.\\KAL;C:\\X\\.\\.\\kal\\"},
      {"/a/b:/a/b:/a/B:/a/b/", "C:\\a\\b;C:\\a\\b;C:\\a\\.\\B;C:\\a\\b\\"},
      {"/x/A/y:/x/a/y", "C:\\x\\A\\y;C:\\x\\a\\.\\y"},
      // A relative twin of one letter, ended by '/': the "." goes before it.
      {"k:K/", "k;.\\K\\"},
      {"", "."},
      {std::nullopt, ""},
  };
  for (const row& r : rows) {
    if (r.host) {
      setenv("PATH", r.host->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    EXPECT_EQ(host_dos().path_variable(), r.dos) << r.host.value_or("(unset)");
  }
}

// ".." goes up from where the system's path leads, after a link: with
// lnk -> sub/deeper, lnk/../kal2 is sub/kal2, through PATH as in any path.
TEST_F(DosFs, DotDotAfterALinkIsResolvedByTheHost) {
  for (const char* d : {"sub/deeper", "sub/kal2", "kal2"}) fs::create_directories(root + "/" + d);
  put(root + "/sub/kal2/tepa.exe", "program");
  put(root + "/kal2/tepa.exe", "program");
  fs::create_directory_symlink("sub/deeper", root + "/lnk");
  EXPECT_EQ(host_path(dos + "\\LNK\\..\\KAL2\\TEPA.EXE"), root + "/sub/kal2/tepa.exe");
  EXPECT_EQ(host_path(dos + "\\LNK\\..\\..\\KAL2\\TEPA.EXE"), root + "/kal2/tepa.exe");
  EXPECT_EQ(host_path(dos + "\\NODIR\\..\\KAL2\\TEPA.EXE"), root + "/kal2/tepa.exe");

  for (const std::string& entry : {root + "/lnk/../kal2", std::string("lnk/../kal2")}) {
    SCOPED_TRACE(entry);
    ASSERT_EQ(chdir(root.c_str()), 0);
    setenv("PATH", entry.c_str(), 1);
    reset_globals();
    search_program_file(host_dos());
    EXPECT_EQ(gv.p, dos + "\\LNK\\..\\KAL2\\TEPA.EXE");
    EXPECT_EQ(host_path(gv.p), root + "/sub/kal2/tepa.exe");
  }
}

TEST_F(DosFs, ProgramFoundInWorkingDirectoryAndThroughPath) {
  const std::string found = dos + "\\CAL\\TEPA.EXE";
  reset_globals();
  setenv("PATH", "/nonexistent", 1);
  ASSERT_EQ(chdir((root + "/cal").c_str()), 0);
  search_program_file(host_dos());
  EXPECT_EQ(gv.p, found);

  ASSERT_EQ(chdir(root.c_str()), 0);
  setenv("PATH", (":/nonexistent:" + root + "/cal").c_str(), 1);
  search_program_file(host_dos());
  EXPECT_EQ(gv.p, found);

  setenv("PATH", "/nonexistent:cal", 1);  // relative to the working directory
  search_program_file(host_dos());
  EXPECT_EQ(gv.p, found);

  setenv("PATH", "/nonexistent", 1);
  search_program_file(host_dos());
  EXPECT_EQ(gv.p, "");
}

}  // namespace

namespace {

// Host names in UTF-8 are shown in code page 437 (\x81 is u umlaut) and found
// again from that spelling; a character the code page lacks shows as one
// '?', and the place handed out so still leads to its folder.
TEST_F(DosFs, NonAsciiNamesAreSpeltInCodePage437) {
  const std::string umlaut_dir = root + "/Gr\xc3\xbcn";
  const std::string kanji = root + "/\xe6\x97\xa5";
  fs::create_directory(umlaut_dir);
  fs::create_directory(kanji);
  put(umlaut_dir + "/tepa.exe", "program");

  ASSERT_EQ(chdir(umlaut_dir.c_str()), 0);
  EXPECT_EQ(host_dos().current_dir('C'), backslashes(root.substr(1)) + "\\Gr\x81n");
  EXPECT_EQ(host_path(dos + "\\GR\x81N\\TEPA.EXE"), umlaut_dir + "/tepa.exe");
  EXPECT_EQ(host_path(dos + "\\gr\x81n\\tepa.exe"), umlaut_dir + "/tepa.exe");
  const int fd = host_dos().open_file(dos + "\\GR\x81N\\01_24.txt");
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(host_dos().close_file(fd));
  EXPECT_TRUE(fs::exists(umlaut_dir + "/01_24.txt"));

  ASSERT_EQ(chdir(kanji.c_str()), 0);
  EXPECT_EQ(host_dos().current_dir('C'), backslashes(root.substr(1)) + "\\?");
  EXPECT_EQ(host_path(dos + "\\?\\01_24.txt"), kanji + "/01_24.txt");
  setenv("PATH", (umlaut_dir + ":/bin").c_str(), 1);
  EXPECT_EQ(host_dos().path_variable(), "C:" + backslashes(root) + "\\Gr\x81n;C:\\bin");
}

}  // namespace
