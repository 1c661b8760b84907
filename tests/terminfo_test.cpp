// Whether TERM names a terminal that moves its cursor, from terminal
// descriptions made here in both compiled formats.

#include "host/posix/terminfo.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

void put_short(std::string& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

// A compiled description named `name` with `strings` string capabilities,
// "cup" (the eleventh) at `cup_offset` (-1: absent) when there are enough;
// 32-bit numbers when `wide`. Three names' bytes and one boolean make the
// numbers start after a pad byte.
std::string description(const std::string& name, int strings, int cup_offset, bool wide) {
  std::string b;
  const std::string names = name + "|x";
  put_short(b, wide ? 01036 : 0432);
  put_short(b, static_cast<int>(names.size()) + 1);
  put_short(b, 1);  // booleans
  put_short(b, 2);  // numbers
  put_short(b, strings);
  put_short(b, 8);  // string table size
  b += names;
  b += '\0';
  b += '\1';
  if (b.size() % 2 != 0) b += '\0';
  for (int n = 0; n < 2; ++n) {
    put_short(b, 80);
    if (wide) put_short(b, 0);
  }
  for (int k = 0; k < strings; ++k) put_short(b, k == 10 ? cup_offset : -1);
  b += std::string("\x1b[%i\0\0\0", 8);
  return b;
}

TEST(Terminfo, CursorAddressingAsTheDescriptionSays) {
  const struct {
    const char* name;
    std::string entry;
    bool addresses;
  } cases[] = {
      {"with cup", description("vt", 20, 0, false), true},
      {"with cup, 32-bit numbers", description("vt", 20, 0, true), true},
      {"cup absent", description("glass", 20, -1, false), false},
      {"cup absent, 32-bit numbers", description("glass", 20, -1, true), false},
      {"cup cancelled", description("glass", 20, -2, false), false},
      {"too few strings for cup", description("tty", 5, 0, false), false},
      {"not a description", "#!/bin/sh\n", true},
      {"cut short", description("vt", 20, 0, false).substr(0, 30), true},
  };
  for (const auto& c : cases) EXPECT_EQ(terminfo_addresses_cursor(c.entry), c.addresses) << c.name;
}

TEST(Terminfo, TermNamesLookedUpInTheFoldersInOrder) {
  temp_dir first, second;
  fs::create_directories(first.path / "g");
  fs::create_directories(second.path / "67");  // 'g' in hex, as some systems name it
  fs::create_directories(second.path / "v");
  std::ofstream(first.path / "g" / "glass", std::ios::binary)
      << description("glass", 20, -1, false);
  std::ofstream(second.path / "67" / "glass", std::ios::binary)
      << description("glass", 20, 0, false);
  std::ofstream(second.path / "67" / "glassy", std::ios::binary)
      << description("glassy", 20, -1, true);
  std::ofstream(second.path / "v" / "vt", std::ios::binary) << description("vt", 20, 0, false);
  const std::vector<std::string> dirs = {(first.path / "none").string(), first.path.string(),
                                         second.path.string()};
  const struct {
    const char* term;
    bool addresses;
  } cases[] = {
      {nullptr, false},  {"", false},  {"dumb", false},        {"glass", false},
      {"glassy", false}, {"vt", true}, {"unknown-term", true}, {"../g/glass", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(term_addresses_cursor(c.term, dirs), c.addresses) << (c.term ? c.term : "(none)");
}

// Every entry of TERMINFO_DIRS is looked in, each empty one standing for
// the system's folders, so a description under the user's own folders named
// there makes a terminal that cannot move its cursor be drawn in plain lines.
// Each list is read in a child with a bounded address space, so a reading
// that never gets past an entry ends there instead of taking the machine's
// memory.
TEST(Terminfo, EveryEntryOfTheFolderListLookedIn) {
  // "*" stands for the system's folders.
  const struct {
    const char* list;
    std::vector<std::string> entries;  // between ~/.terminfo and the system's
  } cases[] = {
      {"/a", {"/a"}},       {"/a:/b", {"/a", "/b"}}, {"/a::/b", {"/a", "*", "/b"}},
      {"/a:", {"/a", "*"}}, {":/b", {"*", "/b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> expected = {"/t", "/h/.terminfo"};
    for (const std::string& e : c.entries) {
      if (e == "*") {
        expected.insert(expected.end(), {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"});
      } else {
        expected.push_back(e);
      }
    }
    expected.insert(expected.end(), {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"});
    const pid_t pid = fork();
    if (pid == 0) {
      long pages = 0;
      if (std::ifstream statm("/proc/self/statm"); !(statm >> pages)) _exit(2);
      const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                          (rlim_t{512} << 20);
      const rlimit lim{room, room};
      if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(2);
      if (setenv("TERMINFO", "/t", 1) != 0 || setenv("HOME", "/h", 1) != 0 ||
          setenv("TERMINFO_DIRS", c.list, 1) != 0)
        _exit(2);
      _exit(terminfo_dirs() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace
