// Edges of the POSIX host a user can run into: a working folder removed
// under the program, the size past which tepa-pdf refuses a file, and a
// file that something else takes the place of while tepa-pdf reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/pdf_host.h"
#include "host/posix/dos_paths.h"
#include "host/posix/eintr.h"
#include "host/posix/read_calls.h"
#include "host/text_out.h"
#include "support/files.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Removed while the program runs in it, the working folder is nowhere: a
// bare month file name names no host file, so the file cannot be saved;
// it must not land in the root folder instead. Only the lookup is made
// here, nothing is written.
TEST(HostEdges, ARelativePathInARemovedWorkingFolderNamesNothing) {
  saved_place place;
  temp_dir t;
  const fs::path gone = t.path / "weg";
  fs::create_directory(gone);
  fs::current_path(gone);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  ASSERT_EQ(working_dir(), "");
  for (const char* path : {"01_24.txt", "KAL\\01_24.txt", "C:01_24.txt", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(host_path(path), "");
  }
  // An absolute path still names its place.
  EXPECT_EQ(host_path(dos_form(t.path) + "\\01_24.txt"), (t.path / "01_24.txt").string());
}

// tepa-pdf reads a file of 64 MB (here a sparse one of NUL bytes, refused
// for those once read) and refuses one byte more by its size, unread.
TEST(HostEdges, AFileOf64MbIsReadOneByteMoreIsRefusedBySize) {
  const struct {
    std::uintmax_t size;
    const char* message;
  } cases[] = {
      {std::uintmax_t{64} << 20, "gross.txt: enthält Null-Bytes, ist keine Textdatei\n"},
      {(std::uintmax_t{64} << 20) + 1, "gross.txt: ist größer als 64 MB, keine Monatsdatei\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    temp_dir t;
    { std::ofstream large(t.path / "gross.txt", std::ios::binary); }
    fs::resize_file(t.path / "gross.txt", c.size);  // sparse: it takes no room
    command_options options;
    options.cwd = t.path;
    const command_result r = run_command({OHNE_PDF_PROGRAM, "gross.txt"}, options);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(fs::exists(t.path / "gross.pdf"));
  }
}

// What happens to the month file right after tepa-pdf has looked at it by
// its name, before it opens it; empty: nothing.
std::function<void()> after_the_look;
int look_then_swap(const char* path, struct stat* st) {
  const int result = ::stat(path, st);
  if (after_the_look) std::exchange(after_the_look, nullptr)();
  return result;
}

// A month file that a FIFO, a folder or a device takes the place of
// between tepa-pdf's look at its name and its opening is refused for what
// it is then, by the look at what was opened: not read as an empty month
// file, nor read from the device, and the FIFO, which no program writes
// to, does not hold the run up. The swap happens in the look by name,
// through the host's table of calls.
TEST(HostEdges, AFileSwappedAfterItsLookIsRefusedForWhatTookItsPlace) {
  temp_dir t;
  const fs::path file = t.path / "01_24.txt";
  // Each swap puts its thing in the file's place and gives what read_file
  // must answer for it.
  const struct {
    const char* name;
    std::function<read_result()> swap;
  } cases[] = {
      {"nothing", nullptr},
      {"a FIFO",
       [&] {
         EXPECT_EQ(mkfifo(file.c_str(), 0666), 0);
         return read_result::not_a_file;
       }},
      {"a folder",
       [&] {
         fs::create_directory(file);
         return read_result::folder;
       }},
      // Not root, a FIFO stands in for the device.
      {"a device",
       [&] { return make_full_device(file) ? read_result::device : read_result::not_a_file; }},
  };
  const posix_read_calls real = read_calls();
  read_calls().stat = look_then_swap;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary) << "KALENDER\r\n";
    read_result expected = read_result::ok;
    if (c.swap) {
      after_the_look = [&] {
        fs::remove(file);
        expected = c.swap();
      };
    }
    std::string contents = "vorher";
    const read_result result = read_file(file.string(), contents);
    EXPECT_FALSE(after_the_look) << "read_file looked at the name past read_calls()";
    EXPECT_EQ(result, expected);
    EXPECT_EQ(contents, c.swap ? "" : "KALENDER\r\n");
  }
  read_calls() = real;
}

// A call a signal interrupts (a resize while the screen waits for the
// terminal to take its bytes: poll() gives EINTR whatever the handler) is
// made again, so the screen is not lost; any other answer is taken as it
// is, a result of 0 too, whatever errno was left from before.
TEST(HostEdges, OnlyACallInterruptedBySignalIsMadeAgain) {
  const struct {
    const char* name;
    std::vector<std::pair<long, int>> answers;  // each call's result and errno
    long result;
    std::size_t calls;
  } cases[] = {
      {"interrupted twice, then done", {{-1, EINTR}, {-1, EINTR}, {5, 0}}, 5, 3},
      {"failed otherwise", {{-1, EIO}, {5, 0}}, -1, 1},
      {"nothing, with EINTR left in errno", {{0, EINTR}, {5, 0}}, 0, 1},
      {"done at once", {{7, EINTR}, {5, 0}}, 7, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t calls = 0;
    const long result = retry_on_eintr([&] {
      const auto [value, error] = c.answers.at(calls++);
      errno = error;
      return value;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(calls, c.calls);
  }
}

// A text for standard output counts as written when every byte got there,
// also when the last write took a single byte (a one-byte text here).
TEST(HostEdges, ATextToStandardOutputCountsAsWrittenToItsLastByte) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_GE(dup2(p[1], STDOUT_FILENO), 0);
  const bool one = write_text_out("x");
  const bool line = write_text_out("01_24.pdf: 2 Seiten\n");
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(p[1]);
  std::string got;
  char buf[64];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  close(p[0]);
  EXPECT_TRUE(one);
  EXPECT_TRUE(line);
  EXPECT_EQ(got, "x01_24.pdf: 2 Seiten\n");
}

// Started from a script with its standard input closed (`tepa-pdf <&-`),
// tepa-pdf gets the lowest descriptors for its files, 0 among them, and
// still reads the month file and writes its PDF.
TEST(HostEdges, TepaPdfWithStandardInputClosedStillWritesItsPdf) {
  temp_dir t;
  fs::copy_file(fs::path(OHNE_FIXTURES) / "02_24_n5.txt", t.path / "02_24.txt");
  command_options options;
  options.cwd = t.path;
  const command_result r =
      run_command({"sh", "-c", "exec \"$0\" \"$@\" <&-", OHNE_PDF_PROGRAM, "02_24.txt"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(t.path / "02_24.pdf").rfind("%PDF-", 0), 0u);
}

}  // namespace
