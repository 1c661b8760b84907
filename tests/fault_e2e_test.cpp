// The built program under faults: month files that cannot be opened, a disk
// that fills in the middle of a file, and standard input that ends early.
// Each time the program must end by itself with status 0, leave no cut-off
// file behind and leave the files of earlier runs alone.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const char* const months[12] = {"01", "02", "03", "04", "05", "06",
                                "07", "08", "09", "10", "11", "12"};

const char failure_text[] =
    " Monats-Textdatei l\xc3\xa4\xc3\x9ft sich nicht speichern! entstanden!";
const char heading[] = " Es sind folgende Text-Monats-Files:";

std::string month_name(int m, const std::string& yy) {
  return std::string(months[m - 1]) + "_" + yy + ".txt";
}

bool ended_normally(const run_result& r) {
  return r.exited && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}

// A file holds 35 days, or 36 when its month begins on a Montag.
bool whole_size(std::uintmax_t size, int dashes) {
  return size == static_cast<std::uintmax_t>(1025 + 40 * dashes) ||
         size == static_cast<std::uintmax_t>(1052 + 41 * dashes);
}

// How many paths the list shows before the failure message, or -1 when the
// list does not end in it. Each "\r\n" of the message reaches the stream as
// "\r\r\n".
int listed_before_failure(const std::string& out, const std::string& dos_dir,
                          const std::string& yy) {
  std::string text = heading;
  for (int k = 0; k <= 11; k++) {
    std::string failed = text;
    for (int n = 0; n < 7; n++) failed += "\r\r\n";
    if (out.find(failed + failure_text) != std::string::npos) return k;
    text += "\r\r\n " + dos_dir + "\\" + month_name(k + 1, yy);
  }
  return -1;
}

// A month file left by an earlier run, with an old time stamp, and a check
// that the run left it as it was.
struct earlier_file {
  fs::path file;
  fs::file_time_type time;
  explicit earlier_file(fs::path f) : file(std::move(f)) {
    std::ofstream(file, std::ios::binary) << "\r\n\r\nalter Kalender\r\n";
    time = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, time);
  }
  void expect_untouched() const {
    EXPECT_EQ(slurp(file), "\r\n\r\nalter Kalender\r\n") << file;
    std::error_code ec;
    EXPECT_EQ(fs::last_write_time(file, ec), time) << file;
  }
};

// Months 1 to `made` of this run are whole files.
void expect_whole(const fs::path& dir, int made, const std::string& yy, int dashes) {
  for (int m = 1; m <= made; m++) {
    const fs::path f = dir / month_name(m, yy);
    ASSERT_TRUE(fs::is_regular_file(f)) << f;
    EXPECT_TRUE(whole_size(fs::file_size(f), dashes)) << f << ": " << fs::file_size(f);
  }
}

// Months `from` to `to` of this run are not there: not made, or cut off and
// taken away again.
void expect_absent(const fs::path& dir, int from, int to, const std::string& yy) {
  for (int m = from; m <= to; m++) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / month_name(m, yy)))) << month_name(m, yy);
  }
}

// ---------------------------------------------------------------------------
// A month file that cannot be opened ends the loop with the failure message.

struct open_fault {
  const char* name;
  // Prepares the program directory; the returned wrapper starts the program.
  std::function<std::vector<std::string>(const fs::path& dir)> prepare;
  int failing_month;
};

void PrintTo(const open_fault& f, std::ostream* os) { *os << f.name; }

class FaultE2EOpen : public ::testing::TestWithParam<open_fault> {};

TEST_P(FaultE2EOpen, EndsTheLoopWithTheMessageAndLeavesOtherFilesAlone) {
  temp_dir t;
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  const earlier_file other_year(t.path / "01_23.txt");
  const earlier_file later_month(t.path / "12_24.txt");
  const std::vector<std::string> wrapper = GetParam().prepare(t.path);
  const auto kind_before =
      fs::symlink_status(t.path / month_name(GetParam().failing_month, "24")).type();

  run_options opt;
  opt.program = exe;
  opt.cwd = t.path;
  opt.input = "90\r2024\r\x1b";
  opt.wrapper = wrapper;
  opt.timeout_ms = 5000;
  const run_result r = run_program(opt);
  chmod(t.path.c_str(), 0700);  // so the directory can be cleared away

  ASSERT_TRUE(ended_normally(r)) << "status " << r.status << ", exited " << r.exited << "\n"
                                 << r.out;
  const int failing = GetParam().failing_month;
  EXPECT_EQ(listed_before_failure(r.out, dos_form(t.path), "24"), failing - 1) << r.out;
  EXPECT_NE(r.out.find("PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  expect_whole(t.path, failing - 1, "24", 90);
  expect_absent(t.path, failing + 1, 11, "24");
  // What stood at the failing month's place is still there, of the same kind.
  EXPECT_EQ(fs::symlink_status(t.path / month_name(failing, "24")).type(), kind_before);
  other_year.expect_untouched();
  later_month.expect_untouched();
}

// As root every open succeeds, so root runs the program as nobody, in a
// directory that stays root's.
std::vector<std::string> unwritable_dir(const fs::path& dir) {
  if (geteuid() == 0) {
    chmod(dir.c_str(), 0755);
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  chmod(dir.c_str(), 0555);
  return {};
}

// Opening a FIFO for writing waits for a reader that never comes.
std::vector<std::string> fifo_for_march(const fs::path& dir) {
  mkfifo((dir / "03_24.txt").c_str(), 0666);
  return {};
}

INSTANTIATE_TEST_SUITE_P(FaultE2E, FaultE2EOpen,
                         ::testing::Values(open_fault{"DirectoryNotWritable", unwritable_dir, 1},
                                           open_fault{"FifoInPlaceOfMarch", fifo_for_march, 3}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// The disk fills in the middle of a file: the loop ends with the message, the
// cut file is taken away and the files before it are whole.

constexpr int wide = 300;  // dashes: about 13 KB a file

class FaultE2EFullDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    if (mounted) umount2(disk.c_str(), MNT_DETACH);
  }
  temp_dir t;
  fs::path disk;
  bool mounted = false;
};

// In 2025 January to August begin on other days than Montag and September on
// a Montag. Started with RLIMIT_FSIZE between the two file sizes and SIGXFSZ
// ignored, the program's write of September fails with EFBIG, as a full
// disk's write fails with ENOSPC: the first eight files are whole and
// September is the first one cut.
void expect_september_cut_by_size_limit(const fs::path& dir, const fs::path& program) {
  const earlier_file other_year(dir / "09_24.txt");
  const earlier_file later_month(dir / "12_25.txt");
  run_options opt;
  opt.program = program;
  opt.cwd = dir;
  opt.input = "300\r2025\r\x1b";
  opt.file_size_limit = 1052 + 41 * wide - 1;
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_EQ(listed_before_failure(r.out, dos_form(dir), "25"), 8) << r.out;
  expect_whole(dir, 8, "25", wide);
  expect_absent(dir, 9, 11, "25");
  other_year.expect_untouched();
  later_month.expect_untouched();
}

// A tiny file system of its own (40 KB: room for two or three files) when
// this test may mount one (root). Where it may not, the same fault comes from
// the file size limit instead.
TEST_F(FaultE2EFullDisk, ATinyFileSystemFillsMidFile) {
  disk = t.path / "disk";
  fs::create_directory(disk);
  mounted = mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=40k,mode=0755") == 0;
  // The program file is 2 MB; a link in its place keeps the room for the
  // month files, and the search takes the link for the program file.
  fs::create_symlink(OHNE_PROGRAM, disk / "tepa.exe");
  if (!mounted) {
    std::cout << "No tmpfs can be mounted here; the disk fills by a file size limit instead.\n";
    expect_september_cut_by_size_limit(disk, disk / "tepa.exe");
    return;
  }
  const earlier_file later_month(disk / "12_24.txt");
  run_options opt;
  opt.program = disk / "tepa.exe";
  opt.cwd = disk;
  opt.input = "300\r2024\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  const int made = listed_before_failure(r.out, dos_form(disk), "24");
  EXPECT_GE(made, 1) << r.out;
  EXPECT_LE(made, 10) << r.out;
  expect_whole(disk, made, "24", wide);
  expect_absent(disk, made + 1, 11, "24");
  later_month.expect_untouched();
}

TEST_F(FaultE2EFullDisk, AFileSizeLimitCutsSeptemberAndEndsTheLoop) {
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  expect_september_cut_by_size_limit(t.path, exe);
}

// ---------------------------------------------------------------------------
// Standard input that ends early, or is no pipe at all: no wait for keys that
// never come; what was read decides, and a year not read stays 0.

enum class source { pipe, file, dev_null, directory };

struct early_end {
  const char* name;
  const char* input;
  source from;
  bool writes_year;  // true: the twelve files of 2024; false: the 1901 message
};

void PrintTo(const early_end& e, std::ostream* os) { *os << e.name; }

class FaultE2EInput : public ::testing::TestWithParam<early_end> {};

TEST_P(FaultE2EInput, EndsWithoutWaiting) {
  temp_dir t;
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  run_options opt;
  opt.program = exe;
  opt.cwd = t.path;
  opt.timeout_ms = 5000;
  temp_dir answers;
  switch (GetParam().from) {
    case source::pipe:
      opt.input = GetParam().input;
      break;
    case source::file:
      opt.stdin_file = (answers.path / "antworten").string();
      std::ofstream(opt.stdin_file, std::ios::binary) << GetParam().input;
      break;
    case source::dev_null:
      opt.stdin_file = "/dev/null";
      break;
    case source::directory:
      opt.stdin_file = answers.path.string();
      break;
  }
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_NE(r.out.find("PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos) << r.out;
  if (GetParam().writes_year) {
    expect_whole(t.path, 12, "24", 90);
    EXPECT_NE(r.out.find("\\12_24.txt entstanden!"), std::string::npos) << r.out;
  } else {
    EXPECT_NE(r.out.find("Es kann nur ab der Jahreszahl 1901 berechnet werden!"), std::string::npos)
        << r.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator{}), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FaultE2E, FaultE2EInput,
    ::testing::Values(early_end{"EmptyPipe", "", source::pipe, false},
                      early_end{"EndAfterTheSeparatorLength", "90\r", source::pipe, false},
                      early_end{"EndBeforeTheEsc", "90\r2024\r", source::pipe, true},
                      early_end{"DevNull", "", source::dev_null, false},
                      // An answer file written on the host, with LF line ends.
                      early_end{"RegularFile", "90\n2024\n", source::file, true},
                      // Reading a directory fails at once; that ends the input.
                      early_end{"Directory", "", source::directory, false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
