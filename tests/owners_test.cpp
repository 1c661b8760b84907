// Root replacing a month file in a user's folder (an administrator's run in
// the user's calendar folder): the file stays the user's, with its group,
// also where root's new file would already have that group.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/dos_fs.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(Owners, RootGivesTheReplacedFileBackToItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  constexpr uid_t ann = 1234;
  constexpr gid_t team = 4321;
  const gid_t roots_group = getegid();
  const struct {
    const char* name;
    gid_t folder_group;
    mode_t folder_bits;
    gid_t file_group;  // the group of the user's file, kept
  } cases[] = {
      // Root's new file gets root's group: the user's file in that group
      // still needs its owner given back.
      {"the file in root's group", roots_group, 0755, roots_group},
      // A set-group-id folder gives root's new file the folder's group,
      // which the user's file has too.
      {"a set-group-id folder", team, 02775, team},
      {"a file of another group", team, 0775, ann},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir t;
    const fs::path cal = t.path / "cal";
    fs::create_directory(cal);
    ASSERT_EQ(chmod(t.path.c_str(), 0755), 0);
    ASSERT_EQ(chown(cal.c_str(), ann, c.folder_group), 0);
    ASSERT_EQ(chmod(cal.c_str(), c.folder_bits), 0);
    const fs::path file = cal / "01_24.txt";
    std::ofstream(file) << "alt";
    ASSERT_EQ(chown(file.c_str(), ann, c.file_group), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);

    const int h = host_dos().open_file(dos_form(cal) + "\\01_24.txt");
    ASSERT_GE(h, 0);
    EXPECT_TRUE(host_dos().write_file(h, "neu", 3));
    EXPECT_TRUE(host_dos().close_file(h));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(slurp(file), "neu");
    EXPECT_EQ(st.st_uid, ann);
    EXPECT_EQ(st.st_gid, c.file_group);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
}

}  // namespace
