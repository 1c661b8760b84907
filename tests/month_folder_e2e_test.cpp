// The folder the month files go to, as a user meets it: which file counts as
// the program file, and what a run clears in that folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/month_facts.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* year_2024 = "90\r2024\r\x1b";

int month_files_in(const fs::path& dir) {
  int n = 0;
  for (int m = 1; m <= 12; m++) n += fs::is_regular_file(dir / month_file_name(m, "24"));
  return n;
}

// The name of a temporary file a run that died left: its process is gone.
std::string dead_runs_leftover() {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  return ".neu-" + std::to_string(dead) + "-0";
}

// Started by its full path, the program looks for `tepa.exe` in the working
// folder first, then through PATH. A link there that leads nowhere is no
// program file: the search goes on and finds the one on PATH, and the month
// files land beside it. A link to a file is the program file.
TEST(MonthFolderE2E, ALinkNamedTepaExeCountsOnlyWhenItLeadsToAFile) {
  const struct {
    const char* name;
    bool target_exists;
    bool files_in_working_folder;
  } cases[] = {
      {"a link that leads nowhere", false, false},
      {"a link to a file", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir program, work;
    fs::copy_file(OHNE_PROGRAM, program.path / "tepa.exe");
    if (c.target_exists) std::ofstream(work.path / "programm") << "";
    fs::create_symlink("programm", work.path / "tepa.exe");
    run_options opt;
    opt.program = program.path / "tepa.exe";
    opt.cwd = work.path;
    opt.path_env = "/usr/bin:" + program.path.string() + ":/bin";
    opt.input = year_2024;
    const run_result r = run_program(opt);
    ASSERT_TRUE(ended_normally(r)) << r.out;
    const fs::path landed = c.files_in_working_folder ? work.path : program.path;
    const fs::path other = c.files_in_working_folder ? program.path : work.path;
    EXPECT_EQ(month_files_in(landed), 12);
    EXPECT_EQ(month_files_in(other), 0);
    EXPECT_NE(r.out.find("\n " + dos_form(landed) + "\\01_24.txt"), std::string::npos) << r.out;
  }
}

// What a run that died left beside the program file is removed by the next
// run, also when every month file there is the user's own link into another
// folder, so that no month file's text is written in the program's folder
// itself. The other folder is cleared as well, as each new text is written
// there; a live process's file stays in both.
TEST(MonthFolderE2E, ADeadRunsLeftoversGoAlsoWhenTheMonthFilesLinkElsewhere) {
  temp_dir t;
  const fs::path kal = t.path / "kal", ziel = t.path / "ziel";
  fs::create_directory(kal);
  fs::create_directory(ziel);
  fs::copy_file(OHNE_PROGRAM, kal / "tepa.exe");
  for (int m = 1; m <= 12; m++) {
    const std::string name = month_file_name(m, "24");
    std::ofstream(ziel / name) << "alt";
    fs::create_symlink(fs::path("../ziel") / name, kal / name);
  }
  const std::string gone = dead_runs_leftover();
  const std::string live = ".neu-" + std::to_string(getpid()) + "-0";
  for (const fs::path& folder : {kal, ziel}) {
    std::ofstream(folder / gone) << std::string(5000, '-');
    std::ofstream(folder / live) << "";
  }
  const run_result r = [&] {
    run_options opt;
    opt.program = kal / "tepa.exe";
    opt.cwd = kal;
    opt.input = year_2024;
    return run_program(opt);
  }();
  ASSERT_TRUE(ended_normally(r)) << r.out;
  for (const fs::path& folder : {kal, ziel}) {
    SCOPED_TRACE(folder.filename().string());
    EXPECT_FALSE(fs::exists(folder / gone));
    EXPECT_TRUE(fs::exists(folder / live));
  }
  EXPECT_EQ(month_files_in(ziel), 12);
  for (int m = 1; m <= 12; m++) {
    const std::string name = month_file_name(m, "24");
    EXPECT_TRUE(fs::is_symlink(kal / name)) << name;
    EXPECT_NE(slurp(ziel / name), "alt") << name;
  }
}

}  // namespace
