// The built program under faults: strange things in a month file's place, a
// disk that fills in the middle of a file, and standard input that ends early.
// Each time the program must end by itself with status 0, leave no cut-off or
// half-made file behind and leave the files of earlier runs alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/month_facts.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const char failure_text[] =
    " Monats-Textdatei l\xc3\xa4\xc3\x9ft sich nicht speichern! entstanden!";
const char heading[] = " Es sind folgende Text-Monats-Files:";

// The heading and the first n paths of the file list.
std::string list_of(int n, const std::string& dos_dir, const std::string& yy) {
  std::string text = heading;
  for (int m = 1; m <= n; m++) text += "\n " + dos_dir + "\\" + month_file_name(m, yy);
  return text;
}

// The failure message and the row below it, which names the month file of
// month `m` of `yy` that could not be saved and the cause.
std::string failure_with_cause(int m, const std::string& yy, const std::string& cause) {
  return std::string(failure_text) + "\n " + month_file_name(m, yy) + ": " + cause + "\n";
}

// How many paths the list shows before the failure message, or -1 when the
// list does not end in it. Each "\r\n" of the message reaches the stream as
// "\n".
int listed_before_failure(const std::string& out, const std::string& dos_dir,
                          const std::string& yy) {
  for (int k = 0; k <= 11; k++) {
    std::string failed = list_of(k, dos_dir, yy);
    for (int n = 0; n < 7; n++) failed += "\n";
    if (out.find(failed + failure_text) != std::string::npos) return k;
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

// The entry of `dir` that the program's name for a file means: the name
// itself, else one that differs only in letter case.
fs::path entry_for(const fs::path& dir, const std::string& name) {
  if (fs::exists(fs::symlink_status(dir / name))) return dir / name;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (upper(e.path().filename().string()) == upper(name)) return e.path();
  }
  return dir / name;
}

// Months 1 to `made` of this run are whole files, under whatever letter case
// an old file of that name had.
void expect_whole(const fs::path& dir, int made, const std::string& yy, int dashes) {
  for (int m = 1; m <= made; m++) {
    const fs::path f = entry_for(dir, month_file_name(m, yy));
    ASSERT_TRUE(fs::is_regular_file(f)) << f;
    EXPECT_TRUE(whole_size(fs::file_size(f), dashes)) << f << ": " << fs::file_size(f);
  }
}

// Months `from` to `to` of this run are not there: not made, or cut off and
// given up.
void expect_absent(const fs::path& dir, int from, int to, const std::string& yy) {
  for (int m = from; m <= to; m++) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / month_file_name(m, yy))))
        << month_file_name(m, yy);
  }
}

// Nothing in the directory but the program, month files, and what the test
// put there: no half-made file of any name.
void expect_no_strays(const fs::path& dir, const std::vector<std::string>& also = {}) {
  static const std::regex month_file(R"([0-9]{2}_[0-9]{2}\.txt)", std::regex::icase);
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool known = name == "tepa.exe" || std::regex_match(name, month_file) ||
                       std::find(also.begin(), also.end(), name) != also.end();
    EXPECT_TRUE(known) << "left in " << dir << ": " << name;
  }
}

// ---------------------------------------------------------------------------
// What stands in March's place: a regular file or a link to one is replaced
// whole and keeps its name, bits and kind; anything else, or a file the user
// may not write, ends the loop with the failure message and stays as it was.

const fs::path march = "03_24.txt";
const std::string old_text = "\r\n\r\nalter Kalender mit Notizen\r\n";

// Whole March 2024 text with 90 dashes.
std::uintmax_t march_size() { return month_file_size(90, begins_on_monday(2024, 3)); }

std::vector<std::string> as_nobody() {
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

// A FIFO's reader that never reads, held open for the run.
int fifo_reader = -1;

struct place_case {
  const char* name;
  // Puts the thing in place; the returned wrapper starts the program.
  std::function<std::vector<std::string>(const fs::path& dir)> prepare;
  int failing_month;  // 0: all twelve are made
  const char* cause;  // named below the failure message
  // What stands in the place after the run.
  std::function<void(const fs::path& dir)> check;
};

void PrintTo(const place_case& c, std::ostream* os) { *os << c.name; }

class FaultE2EPlace : public ::testing::TestWithParam<place_case> {};

TEST_P(FaultE2EPlace, ReplacedWholeOrLeftAsItWas) {
  const place_case& c = GetParam();
  temp_dir t;
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  const earlier_file other_year(t.path / "01_23.txt");
  std::optional<earlier_file> later_month;
  if (c.failing_month != 0) later_month.emplace(t.path / "12_24.txt");
  const std::vector<std::string> wrapper = c.prepare(t.path);

  run_options opt;
  opt.program = exe;
  opt.cwd = t.path;
  opt.input = "90\r2024\r\x1b";
  opt.wrapper = wrapper;
  const run_result r = run_program(opt);
  chmod(t.path.c_str(), 0700);  // so the directory can be cleared away
  if (fifo_reader >= 0) close(fifo_reader);
  fifo_reader = -1;

  ASSERT_TRUE(ended_normally(r, c.failing_month == 0 ? 0 : 1))
      << "status " << r.status << ", exited " << r.exited << "\n"
      << r.out;
  EXPECT_NE(r.out.find("PROGRAMM BEENDEN MIT ESC-TASTE !"), std::string::npos);
  if (c.failing_month == 0) {
    EXPECT_NE(r.out.find(list_of(12, dos_form(t.path), "24") + " entstanden!"), std::string::npos)
        << r.out;
    expect_whole(t.path, 12, "24", 90);
  } else {
    EXPECT_EQ(listed_before_failure(r.out, dos_form(t.path), "24"), c.failing_month - 1) << r.out;
    expect_whole(t.path, c.failing_month - 1, "24", 90);
    expect_absent(t.path, c.failing_month + 1, 11, "24");
    later_month->expect_untouched();
    EXPECT_NE(r.out.find(failure_with_cause(c.failing_month, "24", c.cause)), std::string::npos)
        << r.out;
  }
  c.check(t.path);
  other_year.expect_untouched();
  expect_no_strays(t.path, {"archiv"});
  if (fs::exists(t.path / "archiv")) expect_no_strays(t.path / "archiv", {"maerz.txt", "full"});
}

// An old file of other letter case, longer than the new text, with bits of
// its own: the new text under the old name, cut to its length.
std::vector<std::string> old_file_of_other_case(const fs::path& dir) {
  std::ofstream(dir / "03_24.TXT", std::ios::binary) << std::string(10000, 'x');
  chmod((dir / "03_24.TXT").c_str(), 0640);
  return {};
}
void replaced_under_its_own_name(const fs::path& dir) {
  EXPECT_FALSE(fs::exists(dir / march));
  EXPECT_EQ(fs::file_size(dir / "03_24.TXT"), march_size());
  EXPECT_EQ(fs::status(dir / "03_24.TXT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

std::vector<std::string> link_to_a_file(const fs::path& dir) {
  fs::create_directory(dir / "archiv");
  std::ofstream(dir / "archiv/maerz.txt", std::ios::binary) << old_text;
  fs::create_symlink("archiv/maerz.txt", dir / march);
  return {};
}
void link_leads_to_the_new_text(const fs::path& dir) {
  EXPECT_EQ(fs::read_symlink(dir / march), "archiv/maerz.txt");
  EXPECT_EQ(fs::file_size(dir / "archiv/maerz.txt"), march_size());
}

// A link of root's leads where only root could have pointed it: followed
// for any user. As root, the program runs as nobody, in a directory and
// beside a target that nobody owns, through a link that stays root's.
std::vector<std::string> roots_link_for_another_user(const fs::path& dir) {
  link_to_a_file(dir);
  if (geteuid() != 0) return {};
  for (const fs::path& p : {dir, dir / "archiv", dir / "archiv/maerz.txt"})
    chown(p.c_str(), 65534, 65534);
  return as_nobody();
}

// An old file's bits are kept also where the umask would give a new file
// others: under umask 027 an old 0644 file stays 0644, and a new file gets
// 0640.
std::vector<std::string> old_file_under_umask_027(const fs::path& dir) {
  std::ofstream(dir / march, std::ios::binary) << old_text;
  chmod((dir / march).c_str(), 0644);
  return {"sh", "-c", "umask 027 && exec \"$0\""};
}
void old_bits_new_umask(const fs::path& dir) {
  EXPECT_EQ(fs::file_size(dir / march), march_size());
  EXPECT_EQ(fs::status(dir / march).permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(dir / "01_24.txt").permissions(), fs::perms(0640));
}

// A link to a device: once the program's test for a full disk, which cut
// whatever the link led to.
std::vector<std::string> link_to_a_device(const fs::path& dir) {
  fs::create_directory(dir / "archiv");
  make_full_device(dir / "archiv/full");
  fs::create_symlink("archiv/full", dir / march);
  return {};
}
void link_still_leads_to_the_device(const fs::path& dir) {
  EXPECT_EQ(fs::read_symlink(dir / march), "archiv/full");
  EXPECT_FALSE(fs::is_regular_file(dir / "archiv/full"));
}

// A reader holds the FIFO open and never reads: writing into it would block
// the program once the pipe is full.
std::vector<std::string> fifo_with_a_reader(const fs::path& dir) {
  mkfifo((dir / march).c_str(), 0666);
  fifo_reader = open((dir / march).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return {};
}
void still_a_fifo(const fs::path& dir) { EXPECT_TRUE(fs::is_fifo(dir / march)); }

std::vector<std::string> directory_in_the_way(const fs::path& dir) {
  fs::create_directory(dir / march);
  return {};
}
void still_a_directory(const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / march)); }

// As root every file may be written, so root runs the program as nobody, in
// a directory nobody owns.
std::vector<std::string> read_only_file(const fs::path& dir) {
  std::ofstream(dir / march, std::ios::binary) << old_text;
  chmod((dir / march).c_str(), 0444);
  if (geteuid() != 0) return {};
  chown(dir.c_str(), 65534, 65534);
  return as_nobody();
}
void old_text_stands(const fs::path& dir) { EXPECT_EQ(slurp(dir / march), old_text); }

// No month file can be made at all. As root, the program runs as nobody in a
// directory that stays root's.
std::vector<std::string> unwritable_dir(const fs::path& dir) {
  if (geteuid() == 0) {
    chmod(dir.c_str(), 0755);
    return as_nobody();
  }
  chmod(dir.c_str(), 0555);
  return {};
}
void nothing_there(const fs::path& dir) {
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "01_24.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    FaultE2E, FaultE2EPlace,
    ::testing::Values(
        place_case{"OldFileOfOtherCase", old_file_of_other_case, 0, "",
                   replaced_under_its_own_name},
        place_case{"LinkToAFile", link_to_a_file, 0, "", link_leads_to_the_new_text},
        place_case{"RootsLinkForAnotherUser", roots_link_for_another_user, 0, "",
                   link_leads_to_the_new_text},
        place_case{"OldFileUnderUmask027", old_file_under_umask_027, 0, "", old_bits_new_umask},
        place_case{"LinkToADevice", link_to_a_device, 3,
                   "an ihrer Stelle steht ein Ger\xc3\xa4t, eine Pipe oder ein Socket",
                   link_still_leads_to_the_device},
        place_case{"FifoWithAReader", fifo_with_a_reader, 3,
                   "an ihrer Stelle steht ein Ger\xc3\xa4t, eine Pipe oder ein Socket",
                   still_a_fifo},
        place_case{"Directory", directory_in_the_way, 3, "ein Ordner dieses Namens ist im Weg",
                   still_a_directory},
        place_case{"ReadOnlyFile", read_only_file, 3,
                   "die vorhandene Datei ist schreibgesch\xc3\xbctzt", old_text_stands},
        place_case{"DirectoryNotWritable", unwritable_dir, 1, "keine Schreibrechte im Ordner",
                   nothing_there}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// The disk fills in the middle of a file: the loop ends with the message, the
// cut text is given up, an old file of the failing month's own name keeps
// every byte, and the files before it are whole.

constexpr int wide = 300;  // dashes: about 13 KB a file
const char no_space[] = "kein Platz mehr auf dem Datentr\xc3\xa4ger";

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
  const earlier_file september(dir / "09_25.txt");
  const earlier_file other_year(dir / "09_24.txt");
  const earlier_file later_month(dir / "12_25.txt");
  run_options opt;
  opt.program = program;
  opt.cwd = dir;
  opt.input = "300\r2025\r\x1b";
  opt.file_size_limit = static_cast<long long>(month_file_size(wide, true)) - 1;
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r, 1)) << r.status << "\n" << r.out;
  EXPECT_EQ(listed_before_failure(r.out, dos_form(dir), "25"), 8) << r.out;
  EXPECT_NE(r.out.find(failure_with_cause(9, "25", no_space)), std::string::npos) << r.out;
  expect_whole(dir, 8, "25", wide);
  september.expect_untouched();
  expect_absent(dir, 10, 11, "25");
  other_year.expect_untouched();
  later_month.expect_untouched();
  expect_no_strays(dir);
}

// A tiny file system of its own (100 KB: the twelve old files, a page each,
// and room for a few new ones) when this test may mount one (root). Where it
// may not, the same fault comes from the file size limit instead.
TEST_F(FaultE2EFullDisk, ATinyFileSystemFillsMidFile) {
  disk = t.path / "disk";
  fs::create_directory(disk);
  mounted = mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=100k,mode=0755") == 0;
  // The program file is 2 MB; a link in its place keeps the room for the
  // month files, and the search takes the link for the program file.
  fs::create_symlink(OHNE_PROGRAM, disk / "tepa.exe");
  if (!mounted) {
    std::cout << "No tmpfs can be mounted here; the disk fills by a file size limit instead.\n";
    expect_september_cut_by_size_limit(disk, disk / "tepa.exe");
    return;
  }
  // An old file in the place of every month: those made are replaced, the
  // one the disk cut and those after it stay.
  std::vector<earlier_file> old_files;
  for (int m = 1; m <= 12; m++) old_files.emplace_back(disk / month_file_name(m, "24"));
  run_options opt;
  opt.program = disk / "tepa.exe";
  opt.cwd = disk;
  opt.input = "300\r2024\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r, 1)) << r.status << "\n" << r.out;
  const int made = listed_before_failure(r.out, dos_form(disk), "24");
  EXPECT_GE(made, 1) << r.out;
  EXPECT_LE(made, 10) << r.out;
  EXPECT_NE(r.out.find(failure_with_cause(made + 1, "24", no_space)), std::string::npos) << r.out;
  expect_whole(disk, made, "24", wide);
  for (int m = made + 1; m <= 12; m++) old_files[m - 1].expect_untouched();
  expect_no_strays(disk);
}

TEST_F(FaultE2EFullDisk, AFileSizeLimitCutsSeptemberAndEndsTheLoop) {
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  expect_september_cut_by_size_limit(t.path, exe);
}

// ---------------------------------------------------------------------------
// tepa-pdf under the same faults: its PDFs are replaced by the same rules,
// after the same set-up.

struct pdf_run {
  bool exited = false;  // ended by itself, not by a signal
  int status = -1;
  std::string err;  // standard error
};

// Starts tepa-pdf with `args` in `dir` as a shell would: SIGXFSZ at its
// default action, the largest file it may write `size_limit` bytes (none
// when negative), the address space `memory_limit` bytes and the open files
// `files_limit` (none when negative), under the command `wrapper` when one
// is given. Standard output is dropped, standard error kept.
pdf_run run_pdf(const fs::path& dir, const std::vector<std::string>& args,
                long long size_limit = -1, long long memory_limit = -1, long long files_limit = -1,
                const std::vector<std::string>& wrapper = {}) {
  temp_dir streams;
  const fs::path err = streams.path / "err";
  std::vector<std::string> argv = wrapper;
  argv.push_back(OHNE_PDF_PROGRAM);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (null < 0 || to < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(to, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    for (const auto& [resource, limit] :
         {std::pair{RLIMIT_FSIZE, size_limit}, std::pair{RLIMIT_AS, memory_limit},
          std::pair{RLIMIT_NOFILE, files_limit}}) {
      const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      if (limit >= 0 && setrlimit(resource, &lim) != 0) _exit(127);
    }
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  pdf_run r;
  r.exited = WIFEXITED(status);
  r.status = r.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = slurp(err);
  return r;
}

// The hidden files in `dir`: a replacement's leftovers.
std::vector<std::string> hidden_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Past the file size limit the PDF's write fails: tepa-pdf says so and ends
// with 1 instead of dying by SIGXFSZ, leaves no temporary file, and an
// older PDF of that name keeps its bytes. Each time again.
TEST(FaultE2EPdf, AFileSizeLimitIsReportedAndLeavesNothingBehind) {
  temp_dir t;
  fs::copy_file(fs::path(OHNE_FIXTURES) / "01_24_n90.txt", t.path / "01_24.txt");
  fs::copy_file(fs::path(OHNE_FIXTURES) / "02_24_n5.txt", t.path / "02_24.txt");
  std::ofstream(t.path / "01_24.pdf", std::ios::binary) << "alt";
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(run);
    const pdf_run r = run_pdf(t.path, {"01_24.txt", "02_24.txt"}, 600);
    EXPECT_TRUE(r.exited) << "ended by signal " << r.status - 128;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("01_24.pdf: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("02_24.pdf: "), std::string::npos) << r.err;
    EXPECT_EQ(hidden_in(t.path), std::vector<std::string>{});
    EXPECT_EQ(slurp(t.path / "01_24.pdf"), "alt");
    EXPECT_FALSE(fs::exists(t.path / "02_24.pdf"));
  }
}

// What a tepa-pdf run that died (kill -9, a power cut) left in a folder is
// removed by the next run that writes a PDF there; a live process's file
// stays, and so does what lies in a folder the run does not write in.
TEST(FaultE2EPdf, ALaterRunRemovesWhatADeadRunLeft) {
  temp_dir t;
  fs::create_directory(t.path / "kal");
  fs::copy_file(fs::path(OHNE_FIXTURES) / "01_24_n90.txt", t.path / "kal/01_24.txt");
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string gone = ".neu-" + std::to_string(dead) + "-0";
  const std::string live = ".neu-" + std::to_string(getpid()) + "-0";
  for (const fs::path& folder : {t.path, t.path / "kal"}) {
    std::ofstream(folder / gone, std::ios::binary) << "%PDF-1.7 abgebrochen";
    std::ofstream(folder / live, std::ios::binary) << "";
  }
  const pdf_run r = run_pdf(t.path, {"kal/01_24.txt"});
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << ": " << r.err;
  EXPECT_TRUE(fs::exists(t.path / "kal/01_24.pdf"));
  EXPECT_EQ(hidden_in(t.path / "kal"), std::vector<std::string>{live});
  std::vector<std::string> both = {gone, live};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(hidden_in(t.path), both);
}

// Each PDF is synced before it takes the old one's place, and each folder
// that got one is synced once after the last, so that after a power cut
// the new names stand too. Read from the system calls of a run over files
// in two folders.
TEST(FaultE2EPdf, EachFolderIsSyncedOnceAfterTheLastPdf) {
  temp_dir t;
  fs::create_directory(t.path / "kal");
  for (const char* name : {"01_24.txt", "kal/02_24.txt", "03_24.txt"})
    fs::copy_file(fs::path(OHNE_FIXTURES) / "02_24_n5.txt", t.path / name);
  temp_dir traces;
  const fs::path trace = traces.path / "trace";
  const pdf_run r = run_pdf(t.path, {"01_24.txt", "kal/02_24.txt", "03_24.txt"});
  ASSERT_TRUE(r.exited && r.status == 0) << r.err;
  // Under the tracer, with the same files again: the old PDFs are replaced.
  std::vector<std::string> argv = {"strace",
                                   "-f",
                                   "-qq",
                                   "-e",
                                   "trace=openat,fdatasync,fsync,rename",
                                   "-o",
                                   trace.string(),
                                   OHNE_PDF_PROGRAM,
                                   "01_24.txt",
                                   "kal/02_24.txt",
                                   "03_24.txt"};
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || chdir(t.path.c_str()) != 0)
      _exit(127);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // no leak check under a tracer
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(trace);
  std::istringstream lines(slurp(trace));
  std::string steps;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(".neu-") != std::string::npos && line.find("O_EXCL") != std::string::npos)
      steps += 'o';
    if (line.find("fdatasync(") != std::string::npos)
      steps += 's';
    else if (line.find("fsync(") != std::string::npos)
      steps += 'd';
    if (line.find("rename(") != std::string::npos && line.find(".neu-") != std::string::npos)
      steps += 'r';
    // The folder opened for its sync (a listing opens it without blocking).
    if (line.find("O_DIRECTORY") != std::string::npos &&
        line.find("O_NONBLOCK") == std::string::npos) {
      if (line.find("\"kal/\"") != std::string::npos) steps += 'K';
      if (line.find("\".\"") != std::string::npos) steps += 'W';
    }
  }
  EXPECT_EQ(steps, "osrosrosrWdKd") << slurp(trace);
}

// A folder the file system cannot sync: it says so (EINVAL; EBADF, EISDIR
// or EROFS for a folder opened read-only), and the renames stand as it keeps
// them, so the run succeeds. A failing sync (EIO) is reported. The folder's
// sync is made to fail under the tracer; the file's own sync is another call.
TEST(FaultE2EPdf, AFolderTheFileSystemCannotSyncIsPassedOver) {
  const struct {
    const char* error;
    int status;
    std::string err;
  } cases[] = {
      {"EINVAL", 0, ""},
      {"EBADF", 0, ""},
      {"EISDIR", 0, ""},
      {"EROFS", 0, ""},
      {"EIO", 1, "Die neuen Dateinamen lassen sich nicht auf dem Datentr\xc3\xa4ger sichern.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    temp_dir t;
    fs::copy_file(fs::path(OHNE_FIXTURES) / "02_24_n5.txt", t.path / "01_24.txt");
    temp_dir traces;
    const pdf_run r = run_pdf(
        t.path, {"01_24.txt"}, -1, -1, -1,
        // A leak check cannot run under a tracer, so a sanitizer build's is off.
        {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-e", "trace=fsync", "-e",
         std::string("inject=fsync:error=") + c.error, "-o", (traces.path / "trace").string()});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_NE(slurp(traces.path / "trace").find("fsync("), std::string::npos);
    EXPECT_TRUE(fs::exists(t.path / "01_24.pdf"));
    EXPECT_EQ(hidden_in(t.path), std::vector<std::string>{});
  }
}

// A run over more folders than it may have files open at once makes each
// folder's PDF: a folder's listing is closed once read.
TEST(FaultE2EPdf, MoreFoldersThanOpenFilesAreEachConverted) {
  temp_dir t;
  std::vector<std::string> folders;
  for (int k = 0; k < 24; k++) {
    folders.push_back("kal" + std::to_string(k));
    fs::create_directory(t.path / folders.back());
    fs::copy_file(fs::path(OHNE_FIXTURES) / "02_24_n5.txt", t.path / folders.back() / "01_24.txt");
  }
  const pdf_run r = run_pdf(t.path, folders, -1, -1, 16);
  EXPECT_TRUE(r.exited && r.status == 0) << r.status << ": " << r.err;
  for (const std::string& folder : folders)
    EXPECT_TRUE(fs::exists(t.path / folder / "01_24.pdf")) << folder;
}

// Memory that runs out ends tepa-pdf through its boundary: one line, status
// 3, and the other files' PDFs before it stand. A month file near the 64 MB
// that tepa-pdf reads, under an address space far below that, is such a
// case. A sanitizer's shadow memory cannot live under such a limit.
#if defined(__SANITIZE_ADDRESS__)
#define OHNE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OHNE_SANITIZED 1
#endif
#endif
TEST(FaultE2EPdf, MemoryThatRunsOutEndsWithOneLine) {
#ifdef OHNE_SANITIZED
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  temp_dir t;
  fs::copy_file(fs::path(OHNE_FIXTURES) / "01_24_n90.txt", t.path / "01_24.txt");
  {
    std::ofstream big(t.path / "02_24.txt", std::ios::binary);
    const std::string line(1 << 20, '-');
    for (int k = 0; k < 60; k++) big << line;
  }
  const pdf_run r = run_pdf(t.path, {"01_24.txt", "02_24.txt"}, -1, 48ll << 20);
  EXPECT_TRUE(r.exited) << "ended by signal " << r.status - 128;
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "tepa-pdf: zu wenig Speicher, das Programm ist beendet.\n");
  EXPECT_TRUE(fs::exists(t.path / "01_24.pdf"));
  EXPECT_EQ(hidden_in(t.path), std::vector<std::string>{});
}

// The same for tepa.exe: with the address space just large enough for a
// year at 90 dashes, a year at 32767 dashes, whose text needs 1.3 MB more,
// runs out of memory and ends through the boundary with one line and
// status 3. The limit is found by halving, as the program's size differs
// from one build to another.
TEST(FaultE2EMemory, MemoryThatRunsOutEndsWithOneLine) {
#ifdef OHNE_SANITIZED
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  temp_dir t;
  const fs::path exe = t.path / "tepa.exe";
  fs::copy_file(OHNE_PROGRAM, exe);
  const auto run = [&](long long kb, const char* dashes) {
    for (const auto& e : fs::directory_iterator(t.path))
      if (e.path() != exe) fs::remove(e.path());
    run_options opt;
    opt.program = exe;
    opt.cwd = t.path;
    opt.input = std::string(dashes) + "\r2024\r\x1b";
    opt.stdout_file = (t.path / "out").string();
    opt.wrapper = {"sh", "-c", "ulimit -v " + std::to_string(kb) + " && exec \"$0\" 2>err"};
    return run_program(opt);
  };
  long long fails = 256, runs = 65536;  // KB
  ASSERT_TRUE(ended_normally(run(runs, "90")));
  while (runs - fails > 64) {
    const long long mid = (fails + runs) / 2;
    (ended_normally(run(mid, "90")) ? runs : fails) = mid;
  }
  const run_result r = run(runs, "32767");
  EXPECT_TRUE(ended_normally(r, 3)) << r.status;
  EXPECT_EQ(slurp(t.path / "err"), "tepa.exe: zu wenig Speicher, das Programm ist beendet.\n");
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
  temp_dir answers;
  switch (GetParam().from) {
    case source::pipe:
      opt.input = GetParam().input;
      break;
    case source::file:
      opt.stdin_file = (answers.path / "keys").string();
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
  ASSERT_TRUE(ended_normally(r, GetParam().writes_year ? 0 : 2)) << r.status << "\n" << r.out;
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
