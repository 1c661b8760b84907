// The built program run as a user would, with piped input and no terminal:
// the files it writes and the texts it prints.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const char* const months[12] = {"01", "02", "03", "04", "05", "06",
                                "07", "08", "09", "10", "11", "12"};

// A directory holding a copy of the program file.
struct program_dir {
  temp_dir dir;
  fs::path exe;
  program_dir() {
    exe = dir.path / "tepa.exe";
    fs::copy_file(OHNE_PROGRAM, exe);
  }
};

run_result run_in(const fs::path& program, const fs::path& cwd, const std::string& input) {
  run_options opt;
  opt.program = program;
  opt.cwd = cwd;
  opt.input = input;
  return run_program(opt);
}

bool ended_normally(const run_result& r) {
  return r.exited && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}

int month_files_in(const fs::path& dir) {
  int n = 0;
  for (const char* m : months) n += fs::exists(dir / (std::string(m) + "_24.txt"));
  return n;
}

TEST(ProgramE2E, WritesTwelveFilesBesideItselfAndListsThem) {
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, "90\r2024\r\x1b");
  ASSERT_TRUE(ended_normally(r)) << r.out;

  const std::string dir = dos_form(p.dir.path);
  std::string expected_list = " Es sind folgende Text-Monats-Files:";
  for (const char* m : months) expected_list += "\r\r\n " + dir + "\\" + m + "_24.txt";
  expected_list += " entstanden!";
  EXPECT_NE(r.out.find(expected_list), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\r\n PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  // Code page 437 texts reach a redirected stream as UTF-8.
  EXPECT_NE(r.out.find("f\xc3\xbcr Schriftgr\xc3\xb6\xc3\x9f"
                       "e 14"),
            std::string::npos);

  EXPECT_EQ(month_files_in(p.dir.path), 12);
  EXPECT_EQ(slurp(p.dir.path / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  for (const char* m : months) {
    const auto size = fs::file_size(p.dir.path / (std::string(m) + "_24.txt"));
    EXPECT_TRUE(size == 1025 + 40 * 90 || size == 1052 + 41 * 90) << m << ": " << size;
  }
}

TEST(ProgramE2E, FoundThroughPathItWritesBesideItselfNotInTheWorkingDirectory) {
  program_dir p;
  temp_dir elsewhere;
  run_options opt;
  opt.program = "tepa.exe";  // looked up through PATH, as a shell would
  opt.cwd = elsewhere.path;
  opt.path_env = "/usr/bin:" + p.dir.path.string() + ":/bin";
  opt.input = "5\r2030\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path), fs::directory_iterator{}), 0);
  EXPECT_TRUE(fs::exists(p.dir.path / "12_30.txt"));
  EXPECT_NE(r.out.find("\r\r\n " + dos_form(p.dir.path) + "\\01_30.txt"), std::string::npos)
      << r.out;
}

TEST(ProgramE2E, FoundNowhereItWritesBareNamesIntoTheWorkingDirectory) {
  program_dir p;
  temp_dir elsewhere;
  run_options opt;
  opt.program = p.exe;
  opt.cwd = elsewhere.path;
  opt.input = "1\r2024\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_EQ(month_files_in(elsewhere.path), 12);
  EXPECT_NE(r.out.find("\r\r\n 01_24.txt\r\r\n 02_24.txt"), std::string::npos) << r.out;
}

struct refused_year {
  const char* name;
  const char* input;
  const char* message;
};

class ProgramE2EYear : public ::testing::TestWithParam<refused_year> {};

TEST_P(ProgramE2EYear, IsRefusedWithItsMessageAndNoFile) {
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, GetParam().input);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(p.dir.path), fs::directory_iterator{}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramE2EYear,
    ::testing::Values(refused_year{"Year1900", "90\r1900\r\x1b",
                                   "Es kann nur ab der Jahreszahl 1901 berechnet werden!"},
                      refused_year{"Year2051", "90\r2051\r\x1b",
                                   "Es kann nur bis zur Jahreszahl 2050 berechnet werden!"},
                      // A letter for the separator: the year input takes it and stores nothing.
                      refused_year{"LetterForSeparator", "x",
                                   "Es kann nur ab der Jahreszahl 1901 berechnet werden!"},
                      refused_year{"LettersForYear", "90\rzwei\r\x1b",
                                   "Es kann nur ab der Jahreszahl 1901 berechnet werden!"},
                      // Beyond the 16-bit range the year saturates instead of wrapping to 1901.
                      refused_year{"BeyondSixteenBits", "90\r67437\r\x1b",
                                   "Es kann nur bis zur Jahreszahl 2050 berechnet werden!"}),
    [](const ::testing::TestParamInfo<refused_year>& p) { return p.param.name; });

TEST(ProgramE2E, EndOfInputEndsTheYearAndTheEscWait) {
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, "90\r2024");
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_EQ(month_files_in(p.dir.path), 12);
}

TEST(ProgramE2E, AFullDiskEndsTheLoopAndLeavesEarlierFilesWhole) {
  program_dir p;
  fs::create_symlink("/dev/full", p.dir.path / "05_24.txt");
  const run_result r = run_in(p.exe, p.dir.path, "90\r2024\r\x1b");
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_NE(r.out.find("Monats-Textdatei l\xc3\xa4\xc3\x9ft sich nicht speichern! entstanden!"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(fs::symlink_status(p.dir.path / "05_24.txt")));
  EXPECT_EQ(month_files_in(p.dir.path), 4);
  EXPECT_EQ(slurp(p.dir.path / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
}

// As root every open succeeds, so root runs the program as an ordinary user.
TEST(ProgramE2E, AReadOnlyMonthFileEndsTheLoopForAnOrdinaryUser) {
  program_dir p;
  run_options opt;
  if (geteuid() == 0) {
    const uid_t nobody = 65534;
    ASSERT_EQ(chown(p.dir.path.c_str(), nobody, nobody), 0);
    opt.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  std::ofstream(p.dir.path / "03_24.txt") << "alt";
  ASSERT_EQ(chmod((p.dir.path / "03_24.txt").c_str(), 0444), 0);
  opt.program = p.exe;
  opt.cwd = p.dir.path;
  opt.input = "90\r2024\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_NE(r.out.find("nicht speichern! entstanden!"), std::string::npos) << r.out;
  EXPECT_EQ(slurp(p.dir.path / "03_24.txt"), "alt");
  EXPECT_TRUE(fs::exists(p.dir.path / "02_24.txt"));
  EXPECT_FALSE(fs::exists(p.dir.path / "04_24.txt"));
}

TEST(ProgramE2E, StandardOutputOnAFullDeviceStillWritesTheFiles) {
  program_dir p;
  run_options opt;
  opt.program = p.exe;
  opt.cwd = p.dir.path;
  opt.input = "90\r2024\r\x1b";
  opt.stdout_file = "/dev/full";
  const run_result r = run_program(opt);
  EXPECT_TRUE(ended_normally(r));
  EXPECT_EQ(month_files_in(p.dir.path), 12);
}

}  // namespace
