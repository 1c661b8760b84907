// The exit status a script reads after the dialogue: 0 when all twelve month
// files were written and their names put on the disk, 1 when a file could
// not be saved or the folder's new names could not be synced, 2 when the
// year was refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ohne/globals.h"
#include "ohne/ohne.h"
#include "screen/console.h"
#include "support/bare_names_view.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// The month files go into the working directory as bare names;
// syncing the folder afterwards succeeds or fails as the case says.
class sync_view : public bare_names_view {
 public:
  explicit sync_view(bool sync_ok) : sync_ok_(sync_ok) {}
  bool sync_folders() override {
    syncs++;
    host_dos().sync_folders();
    return sync_ok_;
  }
  int syncs = 0;

 private:
  bool sync_ok_;
};

const char* typed = nullptr;
console_model at_esc;  // the screen when ESC was read

int next_key() {
  if (*typed == '\0') return -1;
  if (*typed == '\x1b') at_esc = con;
  return static_cast<unsigned char>(*typed++);
}

// Row r of the screen at ESC without its trailing blanks.
std::string row(int r) {
  std::string s;
  for (const cell& c : at_esc.cells[r - 1]) s += static_cast<char>(c.ch);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(ProgramOutcome, TheStatusSaysWhetherTheFilesAndTheirNamesStand) {
  const struct {
    const char* name;
    const char* keys;
    bool sync_ok;
    program_status status;
    int files;
  } cases[] = {
      {"all written and synced", "90\r2024\r\x1b", true, all_written, 12},
      {"all written, the folder not synced", "90\r2024\r\x1b", false, not_saved, 12},
      {"a year refused", "90\r1900\r\x1b", true, year_refused, 0},
      {"a year refused, syncing would fail", "90\r2051\r\x1b", false, year_refused, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saved_place place;
    temp_dir dir;
    fs::current_path(dir.path);
    reset_globals();
    console_reset();
    con_hooks = console_hooks{};
    con_hooks.read_key = next_key;
    typed = c.keys;
    sync_view view(c.sync_ok);
    const program_status status = program_main(view);
    con_hooks = console_hooks{};
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(view.syncs, c.files > 0 ? 1 : 0);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, c.files);
    // The files stand even when their folder could not be synced: the list
    // names them all.
    if (c.files == 12) {
      EXPECT_EQ(row(13), " 12_24.txt entstanden!");
    }
  }
}

}  // namespace
