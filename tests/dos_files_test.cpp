// The month files on the host: a new text takes the old file's place whole or
// not at all, and only a regular file, or a link to one, is ever written.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/dos_fs.h"
#include "host/posix/dos_paths.h"
#include "host/replace.h"
#include "host/write_setup.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

void put(const fs::path& file, const std::string& text, mode_t mode = 0644) {
  std::ofstream(file, std::ios::binary) << text;
  chmod(file.c_str(), mode);
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t bits(const fs::path& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_mode & 07777;
}

// Runs `body` in a child process and gives its exit status (-1 when it did not
// exit): for limits and identities the test process itself must not take on.
int in_child(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh directory with cal/ for the month files and archive/ for the files
// links lead to; `dos` is cal/ in DOS form.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    cal = tmp.path / "cal";
    archive = tmp.path / "archive";
    fs::create_directory(cal);
    fs::create_directory(archive);
    dos = dos_form(cal);
  }
  temp_dir tmp;
  fs::path cal, archive;
  std::string dos;
};

TEST_F(DosFiles, ANewFileAppearsUnderItsGivenNameOnlyWhenClosed) {
  // A new file gets the bits the umask leaves; this test alone changes the
  // umask, for a moment.
  const mode_t mask = umask(027);
  const int h = host_dos().open_file(dos + "\\New_File.Txt");
  umask(mask);
  ASSERT_GE(h, 0);
  EXPECT_NE(fcntl(h, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(host_dos().write_file(h, "abc", 3));
  EXPECT_FALSE(fs::exists(cal / "New_File.Txt"));
  EXPECT_TRUE(host_dos().close_file(h));
  EXPECT_FALSE(host_dos().close_file(h));  // already closed
  EXPECT_EQ(names_in(cal), std::vector<std::string>{"New_File.Txt"});
  EXPECT_EQ(slurp(cal / "New_File.Txt"), "abc");
  EXPECT_EQ(bits(cal / "New_File.Txt"), 0640u);
}

// An old file of any letter case, or a link to one: until the close the old
// text stands; after it the new one, under the same name with the same bits,
// and a link still leads to the same file.
TEST_F(DosFiles, AnOldFileIsReplacedWholeAndKeepsItsNameAndBits) {
  put(cal / "01_24.TXT", std::string(10000, 'x'), 0640);
  put(archive / "Februar.txt", "Notizen zum Februar", 0600);
  fs::create_symlink("../archive/Februar.txt", cal / "02_24.txt");
  struct row {
    const char* dos_name;
    fs::path written;  // the regular file that takes the text
    mode_t mode;
  };
  for (const row& r : {row{"01_24.txt", cal / "01_24.TXT", 0640},
                       row{"02_24.TXT", archive / "Februar.txt", 0600}}) {
    SCOPED_TRACE(r.dos_name);
    const std::string old_text = slurp(r.written);
    const int h = host_dos().open_file(dos + "\\" + r.dos_name);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(host_dos().write_file(h, "neu", 3));
    EXPECT_EQ(slurp(r.written), old_text);
    EXPECT_TRUE(host_dos().close_file(h));
    EXPECT_EQ(slurp(r.written), "neu");
    EXPECT_EQ(bits(r.written), r.mode);
  }
  EXPECT_EQ(names_in(cal), (std::vector<std::string>{"01_24.TXT", "02_24.txt"}));
  EXPECT_EQ(names_in(archive), std::vector<std::string>{"Februar.txt"});
  EXPECT_TRUE(fs::is_symlink(cal / "02_24.txt"));
  EXPECT_EQ(fs::read_symlink(cal / "02_24.txt"), "../archive/Februar.txt");
}

// Nothing but a regular file, or a link to one, is opened, and the open fails
// at once: a FIFO is refused even while a reader holds it open (a reader that
// never reads would block the writer for ever).
TEST_F(DosFiles, AnythingButARegularFileIsRefusedAndLeftAsItIs) {
  fs::create_directory(cal / "01_24.txt");
  ASSERT_EQ(mkfifo((cal / "02_24.txt").c_str(), 0666), 0);
  const int reader = open((cal / "02_24.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(mkfifo((cal / "03_24.txt").c_str(), 0666), 0);
  make_full_device(tmp.path / "full");
  fs::create_symlink(tmp.path / "full", cal / "04_24.txt");
  fs::create_symlink("../archive/fehlt.txt", cal / "05_24.txt");
  const int sock = bound_socket(cal / "06_24.txt");
  ASSERT_GE(sock, 0);

  const std::vector<std::string> refused = {
      dos + "\\01_24.TXT",         // a directory
      dos + "\\02_24.txt",         // a FIFO with a reader
      dos + "\\03_24.txt",         // a FIFO without one
      dos + "\\04_24.txt",         // a link to a device (or a FIFO)
      dos + "\\05_24.txt",         // a link that leads nowhere
      dos + "\\06_24.txt",         // a socket
      dos + "\\NODIR\\01_24.txt",  // a directory that does not exist
      "D:\\01_24.txt",             // no such drive
      dos + "\\NEU\\",             // no name, only a directory that is not there
  };
  const std::vector<std::string> before = names_in(cal);
  for (const std::string& path : refused) {
    const int h = host_dos().open_file(path);
    EXPECT_EQ(h, -1) << path;
    if (h >= 0) host_dos().remove_file(h);
  }
  close(reader);
  close(sock);
  EXPECT_EQ(names_in(cal), before);
  EXPECT_TRUE(fs::is_directory(cal / "01_24.txt"));
  EXPECT_TRUE(fs::is_fifo(cal / "02_24.txt"));
  EXPECT_TRUE(fs::is_fifo(cal / "03_24.txt"));
  EXPECT_EQ(fs::read_symlink(cal / "04_24.txt"), tmp.path / "full");
  EXPECT_FALSE(fs::is_regular_file(tmp.path / "full"));
  EXPECT_TRUE(fs::is_socket(cal / "06_24.txt"));
  EXPECT_EQ(names_in(archive), std::vector<std::string>{});
}

// A file the user may not write stays as it is, even in a directory where
// they could make a new one. Root may write any file, so root checks this as
// nobody, in a directory nobody owns.
TEST_F(DosFiles, AFileTheUserMayNotWriteIsLeftAlone) {
  put(cal / "01_24.txt", "alt", 0444);
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
    ASSERT_EQ(chown(cal.c_str(), nobody, nobody), 0);
  }
  const std::string path = dos + "\\01_24.txt";
  const int opened = in_child([&] {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
      return 2;
    const int h = host_dos().open_file(path);
    if (h < 0) return 0;
    host_dos().remove_file(h);
    return 1;
  });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(slurp(cal / "01_24.txt"), "alt");
  EXPECT_EQ(names_in(cal), std::vector<std::string>{"01_24.txt"});
}

// A write that cannot complete (here a file size limit, as a full disk) and
// the text given up: the old file, or the file a link leads to, keeps every
// byte and no part of the new text is left anywhere.
TEST_F(DosFiles, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::string old_text = "\r\n\r\nalter Kalender mit Notizen\r\n";
  put(cal / "01_24.txt", old_text);
  put(archive / "Februar.txt", old_text);
  fs::create_symlink("../archive/Februar.txt", cal / "02_24.txt");
  for (const char* name : {"01_24.txt", "02_24.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = dos + "\\" + name;
    const int result = in_child([&] {
      const rlimit lim{1000, 1000};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
      signal(SIGXFSZ, SIG_IGN);
      const int h = host_dos().open_file(path);
      if (h < 0) return 3;
      const std::string text(5000, '-');
      const bool written = host_dos().write_file(h, text.data(), text.size());
      host_dos().remove_file(h);
      if (written) return 4;
      return host_dos().close_file(h) ? 5 : 0;  // given up: no longer open
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(slurp(cal / "01_24.txt"), old_text);
    EXPECT_EQ(slurp(archive / "Februar.txt"), old_text);
    EXPECT_EQ(names_in(cal), (std::vector<std::string>{"01_24.txt", "02_24.txt"}));
    EXPECT_EQ(names_in(archive), std::vector<std::string>{"Februar.txt"});
    EXPECT_TRUE(fs::is_symlink(cal / "02_24.txt"));
  }
}

// The set-id and sticky bits of an old file stay with its new text; the
// user may set them all on a file of their own group.
TEST_F(DosFiles, SetIdAndStickyBitsStay) {
  for (const mode_t mode : {02664, 05755, 01600}) {
    SCOPED_TRACE(mode);
    put(cal / "01_24.txt", "alt");
    ASSERT_EQ(chmod((cal / "01_24.txt").c_str(), mode), 0);
    ASSERT_EQ(bits(cal / "01_24.txt"), mode);
    const int h = host_dos().open_file(dos + "\\01_24.txt");
    ASSERT_GE(h, 0);
    EXPECT_TRUE(host_dos().write_file(h, "neu", 3));
    EXPECT_TRUE(host_dos().close_file(h));
    EXPECT_EQ(bits(cal / "01_24.txt"), mode);
    EXPECT_EQ(slurp(cal / "01_24.txt"), "neu");
  }
}

// A file of the user's own that they made read-only stays as it is, also
// for root, whom the system would let write it: its owner's write bit is
// the owner's answer.
TEST_F(DosFiles, TheUsersOwnReadOnlyFileStays) {
  put(cal / "01_24.txt", "alt", 0444);
  EXPECT_EQ(host_dos().open_file(dos + "\\01_24.txt"), -1);
  EXPECT_EQ(slurp(cal / "01_24.txt"), "alt");
  EXPECT_EQ(names_in(cal), std::vector<std::string>{"01_24.txt"});
  replace_outcome outcome;
  EXPECT_FALSE(replace_whole(host_replace(), (cal / "01_24.txt").string(), "neu", &outcome));
  EXPECT_EQ(outcome.failure, replace_failure::write_protected);
  EXPECT_TRUE(outcome.older);
}

// The host's primitives where the policy relies on their answer: the move
// that must not replace never does, a close that fails says so, and a
// folder synced after its renames reports success.
TEST_F(DosFiles, ThePrimitivesTellWhatHappened) {
  replace_host& h = host_replace();
  put(cal / "a", "neu");
  put(cal / "b", "alt");
  EXPECT_FALSE(h.rename_new((cal / "a").string(), (cal / "b").string()));
  EXPECT_EQ(slurp(cal / "b"), "alt");
  EXPECT_EQ(slurp(cal / "a"), "neu");
  EXPECT_TRUE(h.rename_new((cal / "a").string(), (cal / "c").string()));
  EXPECT_EQ(slurp(cal / "c"), "neu");

  bool exists = true;
  const int fd = h.create_exclusive((cal / ".neu-1-0").string(), exists);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(exists);
  // Closed behind the host's back: its own close then fails, as a close
  // that cannot finish a write fails.
  ASSERT_EQ(close(fd), 0);
  EXPECT_FALSE(h.close(fd));

  EXPECT_TRUE(h.sync_folder(cal.string() + "/"));
  EXPECT_EQ(h.largest_process_id(), 2147483647L);

  // A folder the user may write in and pass through but not open for
  // reading cannot be synced: nothing to report, the renames stand as the
  // file system keeps them (root as nobody, in a folder nobody owns).
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
    ASSERT_EQ(chown(cal.c_str(), nobody, nobody), 0);
  }
  ASSERT_EQ(chmod(cal.c_str(), 0333), 0);
  EXPECT_EQ(in_child([&] {
              if (geteuid() == 0 &&
                  (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
                return 2;
              if (open(cal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) >= 0) return 3;
              return host_replace().sync_folder(cal.string() + "/") ? 0 : 4;
            }),
            0);
  chmod(cal.c_str(), 0755);
}

// Why a file could not be replaced, as the host's errors tell it.
TEST_F(DosFiles, AFailureNamesItsCause) {
  fs::create_directory(cal / "01_24.pdf");
  replace_outcome outcome;
  EXPECT_FALSE(replace_whole(host_replace(), (cal / "01_24.pdf").string(), "x", &outcome));
  EXPECT_EQ(outcome.failure, replace_failure::folder_in_the_way);
  EXPECT_FALSE(outcome.older);

  // A file size limit, as a full disk.
  put(cal / "02_24.pdf", "alt");
  EXPECT_EQ(
      in_child([&] {
        const rlimit lim{1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
        signal(SIGXFSZ, SIG_IGN);
        replace_outcome o;
        if (replace_whole(host_replace(), (cal / "02_24.pdf").string(), std::string(5000, '-'), &o))
          return 3;
        return o.failure == replace_failure::no_space && o.older ? 0 : 4;
      }),
      0);
  EXPECT_EQ(slurp(cal / "02_24.pdf"), "alt");

  // A folder the user may not write in (root as nobody, in a folder that
  // stays root's).
  ASSERT_EQ(chmod(cal.c_str(), 0555), 0);
  EXPECT_EQ(in_child([&] {
              if (geteuid() == 0 &&
                  (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
                return 2;
              replace_outcome o;
              if (replace_whole(host_replace(), (cal / "03_24.pdf").string(), "x", &o)) return 3;
              return o.failure == replace_failure::no_permission && !o.older ? 0 : 4;
            }),
            0);
  chmod(cal.c_str(), 0755);
  EXPECT_EQ(names_in(cal), (std::vector<std::string>{"01_24.pdf", "02_24.pdf"}));
}

// The set-up both programs make first: a write past the file size limit and
// a write into a closed pipe fail as writes instead of ending the process.
TEST(WriteSetup, AWritePastTheLimitOrIntoAClosedPipeFails) {
  EXPECT_EQ(in_child([] {
              signal(SIGXFSZ, SIG_DFL);
              signal(SIGPIPE, SIG_DFL);
              prepare_file_writes();
              temp_dir t;
              const int fd = open((t.path / "f").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
              const rlimit lim{10, 10};
              if (fd < 0 || setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
              const bool past_limit =
                  write(fd, "0123456789x", 11) == 10 && write(fd, "x", 1) == -1 && errno == EFBIG;
              close(fd);
              int fds[2];
              if (pipe(fds) != 0) return 3;
              close(fds[0]);
              const bool closed_pipe = write(fds[1], "x", 1) == -1 && errno == EPIPE;
              return past_limit && closed_pipe ? 0 : 4;
            }),
            0);
}

}  // namespace

namespace {

// Links and owners as another user sees them: only root can make a link or
// a file that belongs to someone else, so these run as root (as CI does).
class DosFilesOwners : public DosFiles {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    DosFiles::SetUp();
  }
};

// A link someone else planted in a shared folder would let them choose which
// file the program replaces: it is refused, and what it leads to stays. A
// link of the user's own, or of root's, is followed.
TEST_F(DosFilesOwners, ALinkOfAnotherUserIsRefused) {
  put(archive / "notizen", "fremde Notizen");
  fs::create_symlink("../archive/notizen", cal / "01_24.txt");
  ASSERT_EQ(lchown((cal / "01_24.txt").c_str(), 1234, 1234), 0);
  // The second link of a chain is someone else's.
  fs::create_symlink("../archive/notizen", cal / "zwischen");
  ASSERT_EQ(lchown((cal / "zwischen").c_str(), 1234, 1234), 0);
  fs::create_symlink("zwischen", cal / "02_24.txt");
  for (const char* name : {"01_24.txt", "02_24.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host_dos().open_file(dos + "\\" + name), -1);
  }
  EXPECT_EQ(slurp(archive / "notizen"), "fremde Notizen");
  EXPECT_EQ(names_in(archive), std::vector<std::string>{"notizen"});

  // Root's own link, the same place: written through.
  fs::create_symlink("../archive/notizen", cal / "03_24.txt");
  const int h = host_dos().open_file(dos + "\\03_24.txt");
  ASSERT_GE(h, 0);
  EXPECT_TRUE(host_dos().write_file(h, "neu", 3));
  EXPECT_TRUE(host_dos().close_file(h));
  EXPECT_EQ(slurp(archive / "notizen"), "neu");
}

// The replaced file keeps its owner and group where the user may give them
// (root), and its group where only that may be given: a member of the group
// that shares the folder leaves the file replaceable for the others.
TEST_F(DosFilesOwners, OwnerAndGroupAreKeptWhereTheyMayBeGiven) {
  constexpr uid_t ann = 1234;
  constexpr gid_t team = 4321;
  put(cal / "01_24.txt", "alt", 0664);
  put(cal / "02_24.txt", "alt", 0664);
  ASSERT_EQ(chown((cal / "01_24.txt").c_str(), ann, team), 0);
  ASSERT_EQ(chown((cal / "02_24.txt").c_str(), ann, team), 0);
  ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
  ASSERT_EQ(chown(cal.c_str(), nobody, team), 0);
  ASSERT_EQ(chmod(cal.c_str(), 0775), 0);

  const int h = host_dos().open_file(dos + "\\01_24.txt");
  ASSERT_GE(h, 0);
  EXPECT_TRUE(host_dos().write_file(h, "neu", 3));
  EXPECT_TRUE(host_dos().close_file(h));

  const std::string path = dos + "\\02_24.txt";
  EXPECT_EQ(in_child([&] {
              const gid_t groups[] = {team};
              if (setgroups(1, groups) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) return 2;
              const int k = host_dos().open_file(path);
              if (k < 0) return 3;
              return host_dos().write_file(k, "neu", 3) && host_dos().close_file(k) ? 0 : 4;
            }),
            0);
  struct stat first {
  }, second{};
  ASSERT_EQ(stat((cal / "01_24.txt").c_str(), &first), 0);
  ASSERT_EQ(stat((cal / "02_24.txt").c_str(), &second), 0);
  EXPECT_EQ(first.st_uid, ann);
  EXPECT_EQ(first.st_gid, team);
  EXPECT_EQ(second.st_uid, nobody);  // only root gives a file away
  EXPECT_EQ(second.st_gid, team);
  EXPECT_EQ(second.st_mode & 07777, 0664u);
  EXPECT_EQ(slurp(cal / "02_24.txt"), "neu");
}

// A user who may give files away and set the bits of any file without
// being root (a service account granted those rights) replaces root's file:
// it stays root's, as root's own run would leave it.
TEST_F(DosFilesOwners, RootsFileStaysRootsWhereTheUserMayGiveIt) {
  put(cal / "01_24.txt", "alt", 0666);
  ASSERT_EQ(chown((cal / "01_24.txt").c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
  ASSERT_EQ(chown(cal.c_str(), nobody, nobody), 0);
  const std::string path = dos + "\\01_24.txt";
  EXPECT_EQ(in_child([&] {
              // Root's rights to give files away and to set any file's bits
              // kept across the change of user.
              if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 ||
                  setgid(nobody) != 0 || setuid(nobody) != 0)
                return 2;
              __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
              __user_cap_data_struct data[2]{};
              data[0].effective = data[0].permitted = (1u << CAP_CHOWN) | (1u << CAP_FOWNER);
              if (syscall(SYS_capset, &header, data) != 0) return 3;
              const int k = host_dos().open_file(path);
              if (k < 0) return 4;
              return host_dos().write_file(k, "neu", 3) && host_dos().close_file(k) ? 0 : 5;
            }),
            0);
  struct stat st {};
  ASSERT_EQ(stat((cal / "01_24.txt").c_str(), &st), 0);
  EXPECT_EQ(slurp(cal / "01_24.txt"), "neu");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// The host's exclusive create never takes over a name that is there, and
// never follows a link standing in its place.
TEST_F(DosFiles, ATemporaryNameTakenByALinkIsNeverFollowed) {
  put(archive / "opfer", "bleibt");
  fs::create_symlink("../archive/opfer", cal / ".neu-1-0");
  fs::create_symlink("../archive/fehlt", cal / ".neu-1-1");
  for (const char* name : {".neu-1-0", ".neu-1-1"}) {
    SCOPED_TRACE(name);
    bool exists = false;
    const int fd = host_replace().create_exclusive((cal / name).string(), exists);
    EXPECT_EQ(fd, -1);
    EXPECT_TRUE(exists);
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(slurp(archive / "opfer"), "bleibt");
  EXPECT_FALSE(fs::exists(archive / "fehlt"));
}

// What a run that died left beside the month files goes with the next run's
// search; a live run's file stays.
TEST_F(DosFiles, LeftoversOfADeadRunAreRemoved) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string gone = ".neu-" + std::to_string(dead) + "-3";
  const std::string live = ".neu-" + std::to_string(getpid()) + "-0";
  put(cal / gone, std::string(1000, '-'));
  put(cal / live, "");
  put(cal / "01_24.txt", "alt");
  host_dos().clear_leftovers(dos);
  EXPECT_EQ(names_in(cal), (std::vector<std::string>{live, "01_24.txt"}));
}

// The group a replaced file ends with is the old file's, whatever group the
// folder hands a new file: a set-gid folder gives its own, another folder
// the process's. Root may give any group, so both are seen as root.
TEST_F(DosFilesOwners, TheOldGroupStaysWhateverTheFolderHandsDown) {
  constexpr gid_t team = 4321;
  struct row {
    const char* what;
    mode_t folder_mode;
    gid_t old_group;
  };
  for (const row& r : {row{"set-gid folder, the process's group", 02775, 0},
                       row{"plain folder, the folder's group", 0775, team}}) {
    SCOPED_TRACE(r.what);
    const fs::path folder = tmp.path / (r.folder_mode == 02775 ? "setgid" : "plain");
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 0, team), 0);
    ASSERT_EQ(chmod(folder.c_str(), r.folder_mode), 0);
    put(folder / "01_24.txt", "alt", 0664);
    ASSERT_EQ(chown((folder / "01_24.txt").c_str(), 0, r.old_group), 0);
    ASSERT_TRUE(replace_whole(host_replace(), (folder / "01_24.txt").string(), "neu"));
    struct stat info {};
    ASSERT_EQ(stat((folder / "01_24.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, r.old_group);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(slurp(folder / "01_24.txt"), "neu");
  }
}

// A temporary file of another user's live process stays, though the probe
// for that process is refused (EPERM): only a process that is gone left
// something to remove. Seen as nobody, with the live process another
// user's.
TEST_F(DosFilesOwners, AnotherUsersLiveTemporaryFileStays) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    if (setgid(4321) != 0 || setuid(4321) != 0) _exit(2);
    close(ready[1]);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 0);  // the other process is another user now
  close(ready[0]);
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string live = ".neu-" + std::to_string(other) + "-0";
  const std::string gone = ".neu-" + std::to_string(dead) + "-0";
  put(cal / live, "");
  put(cal / gone, "");
  ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
  ASSERT_EQ(chown(cal.c_str(), nobody, nobody), 0);
  const int status = in_child([&] {
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) return 2;
    remove_leftovers(host_replace(), cal.string() + "/");
    return 0;
  });
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(names_in(cal), std::vector<std::string>{live});
}

}  // namespace
