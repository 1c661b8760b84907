// The built program run as a user would, with piped input and no terminal:
// the files it writes and the texts it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/month_facts.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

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

int month_files_in(const fs::path& dir, const std::string& yy = "24") {
  int n = 0;
  for (int m = 1; m <= 12; m++) n += fs::exists(dir / month_file_name(m, yy));
  return n;
}

// The file list of the year ending in yy, all twelve paths in `dir`.
std::string whole_list(const std::string& dir, const std::string& yy) {
  std::string list = " Es sind folgende Text-Monats-Files:";
  for (int m = 1; m <= 12; m++) list += "\n " + dir + "\\" + month_file_name(m, yy);
  return list + " entstanden!";
}

TEST(ProgramE2E, WritesTwelveFilesBesideItselfAndListsThem) {
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, "90\r2024\r\x1b");
  ASSERT_TRUE(ended_normally(r)) << r.out;

  EXPECT_NE(r.out.find(whole_list(dos_form(p.dir.path), "24")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  // Code page 437 texts reach a redirected stream as UTF-8.
  EXPECT_NE(r.out.find("f\xc3\xbcr Schriftgr\xc3\xb6\xc3\x9f"
                       "e 14"),
            std::string::npos);

  EXPECT_EQ(month_files_in(p.dir.path), 12);
  EXPECT_EQ(slurp(p.dir.path / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  for (int m = 1; m <= 12; m++) {
    const auto size = fs::file_size(p.dir.path / month_file_name(m, "24"));
    EXPECT_TRUE(whole_size(size, 90)) << m << ": " << size;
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
  EXPECT_NE(r.out.find("\n " + dos_form(p.dir.path) + "\\01_30.txt"), std::string::npos) << r.out;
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
  EXPECT_NE(r.out.find("\n 01_24.txt\n 02_24.txt"), std::string::npos) << r.out;
}

class ProgramE2EDialogue : public ::testing::TestWithParam<dialogue_case> {};

// A year in the range gives its twelve whole files and the list; any other
// answer its message and no file. Either way the ESC prompt follows.
TEST_P(ProgramE2EDialogue, YearDecidesBetweenTwelveFilesAndAMessage) {
  const dialogue_case& c = GetParam();
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, c.typed);
  ASSERT_TRUE(ended_normally(r, c.refusal != nullptr ? 2 : 0)) << r.status << "\n" << r.out;
  EXPECT_NE(r.out.find("PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  const auto entries = std::distance(fs::directory_iterator(p.dir.path), fs::directory_iterator{});
  if (c.refusal != nullptr) {
    EXPECT_NE(r.out.find(std::string(" ") + c.refusal), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(std::strcmp(c.refusal, below_1901) == 0 ? above_2050 : below_1901),
              std::string::npos);
    EXPECT_EQ(entries, 1);
    return;
  }
  EXPECT_EQ(r.out.find("Es kann nur"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(whole_list(dos_form(p.dir.path), c.yy)), std::string::npos) << r.out;
  EXPECT_EQ(entries, 13);
  for (int m = 1; m <= 12; m++) {
    const fs::path f = p.dir.path / month_file_name(m, c.yy);
    EXPECT_TRUE(whole_size(fs::file_size(f), 90)) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramE2EDialogue, ::testing::ValuesIn(dialogue_cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramE2E, EndOfInputEndsTheYearAndTheEscWait) {
  program_dir p;
  const run_result r = run_in(p.exe, p.dir.path, "90\r2024");
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_EQ(month_files_in(p.dir.path), 12);
}

// The exit status tells a script how the run ended: 0 all twelve files
// written, 1 a month file not saved (the files before it stay), 2 the year
// refused or not read at all.
TEST(ProgramE2E, ExitStatusSaysHowTheRunEnded) {
  struct row {
    const char* what;
    const char* typed;
    int blocked_month;  // a directory stands in this month file's place; 0: none
    int status;
    int files;  // month files of 2024 made
  };
  const std::vector<row> rows = {
      {"all twelve", "90\r2024\r\x1b", 0, 0, 12},
      {"all twelve, input ends after the year", "90\r2024", 0, 0, 12},
      {"first month not saved", "90\r2024\r\x1b", 1, 1, 0},
      {"May not saved", "90\r2024\r\x1b", 5, 1, 4},
      {"December not saved", "90\r2024\r\x1b", 12, 1, 11},
      {"year below the range", "90\r1900\r\x1b", 0, 2, 0},
      {"year above the range", "90\r2051\r\x1b", 0, 2, 0},
      {"no number for the year", "90\rzwei\r\x1b", 0, 2, 0},
      {"input ends before the year", "90\r", 0, 2, 0},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    program_dir p;
    if (c.blocked_month != 0)
      fs::create_directory(p.dir.path / month_file_name(c.blocked_month, "24"));
    const run_result r = run_in(p.exe, p.dir.path, c.typed);
    EXPECT_TRUE(r.exited);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.out;
    EXPECT_EQ(month_files_in(p.dir.path) - (c.blocked_month != 0), c.files);
  }
}

TEST(ProgramE2E, StandardOutputOnAFullDeviceStillWritesTheFiles) {
  program_dir p;
  run_options opt;
  opt.program = p.exe;
  opt.cwd = p.dir.path;
  opt.input = "90\r2024\r\x1b";
  if (!make_full_device(p.dir.path / "full"))
    GTEST_SKIP() << "no device can be made here (not root)";
  opt.stdout_file = p.dir.path / "full";
  const run_result r = run_program(opt);
  EXPECT_TRUE(ended_normally(r));
  EXPECT_EQ(month_files_in(p.dir.path), 12);
}

// Each month's new text reaches the disk before it takes the old file's
// place: opened under a temporary name, synced, then renamed over the old
// file, in that order, twelve times; after the last rename the folder is
// synced once, so that the new names stand after a power cut too, also
// when a file that cannot be saved (a folder in March's place) ends the
// loop early. Read from the system calls the run made.
TEST(ProgramE2E, EachNewTextIsSyncedBeforeItTakesTheOldPlace) {
  for (const bool march_in_the_way : {false, true}) {
    SCOPED_TRACE(march_in_the_way ? "March a folder" : "all twelve");
    program_dir p;
    for (int m = 1; m <= 12; m++) std::ofstream(p.dir.path / month_file_name(m, "24")) << "alt";
    if (march_in_the_way) {
      fs::remove(p.dir.path / month_file_name(3, "24"));
      fs::create_directory(p.dir.path / month_file_name(3, "24"));
    }
    temp_dir traces;
    const fs::path trace = traces.path / "trace";
    run_options opt;
    opt.program = p.exe;
    opt.cwd = p.dir.path;
    opt.input = "90\r2024\r\x1b";
    // A leak check cannot run under a tracer, so a sanitizer build's is off.
    opt.wrapper = {"env",
                   "ASAN_OPTIONS=detect_leaks=0",
                   "strace",
                   "-f",
                   "-qq",
                   "-e",
                   "trace=openat,fdatasync,fsync,rename,renameat,renameat2",
                   "-o",
                   trace.string(),
                   "--"};
    ASSERT_TRUE(ended_normally(run_program(opt), march_in_the_way ? 1 : 0));
    std::istringstream lines(slurp(trace));
    std::string steps;
    static const std::regex made(
        R"(openat\(.*/\.neu-[0-9]+-[0-9]+", .*O_CREAT.*O_EXCL.*\) = [0-9]+)");
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, made)) steps += 'o';
      if (line.find("fdatasync(") != std::string::npos)
        steps += 's';
      else if (line.find("fsync(") != std::string::npos)
        steps += 'd';
      if (line.find("rename") != std::string::npos && line.find(".neu-") != std::string::npos)
        steps += 'r';
    }
    std::string expected;
    for (int m = 1; m <= (march_in_the_way ? 2 : 12); m++) expected += "osr";
    expected += 'd';
    EXPECT_EQ(steps, expected) << slurp(trace);
    EXPECT_EQ(slurp(p.dir.path / "01_24.txt"), slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  }
}

// A run killed while it wrote (kill -9, a power cut) left its temporary file:
// the next run removes it. One of a run still going stays.
TEST(ProgramE2E, TheNextRunRemovesWhatADeadRunLeft) {
  program_dir p;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string gone = ".neu-" + std::to_string(dead) + "-0";
  const std::string live = ".neu-" + std::to_string(getpid()) + "-0";
  std::ofstream(p.dir.path / gone) << std::string(5000, '-');
  std::ofstream(p.dir.path / live) << "";
  ASSERT_TRUE(ended_normally(run_in(p.exe, p.dir.path, "90\r2024\r\x1b")));
  EXPECT_FALSE(fs::exists(p.dir.path / gone));
  EXPECT_TRUE(fs::exists(p.dir.path / live));
  EXPECT_EQ(month_files_in(p.dir.path), 12);
}

}  // namespace
