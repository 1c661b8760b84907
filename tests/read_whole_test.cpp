// How tepa-pdf reads a month file whole: a file that grew or shrank since it
// was opened is still read to its end, a read that fails makes the file
// unreadable (it is named, and no PDF is made from part of it), and a file
// past the size limit is refused.
#include "host/read_whole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A regular file as the host reads it: each read gives what is asked for
// up to the file's end, or up to the offset `fails_at`, where the next read
// fails (a bad sector); a read after that failure finds the end.
struct fake_file {
  std::string data;
  std::size_t fails_at = std::string::npos;
  std::size_t offset = 0;
  bool failed = false;
  long long read_some(char* where, std::size_t n) {
    if (failed) return 0;
    if (offset >= fails_at) {
      failed = true;
      return -1;
    }
    const std::size_t k = std::min({n, data.size() - offset, fails_at - offset});
    std::memcpy(where, data.data() + offset, k);
    offset += k;
    return static_cast<long long>(k);
  }
};

std::string text_of(std::size_t n) {
  std::string s;
  for (std::size_t k = 0; k < n; k++) s += static_cast<char>('a' + k % 26);
  return s;
}

TEST(ReadWhole, TheFileAsItIsWhenReadOrUnreadableWhenAReadFails) {
  const struct {
    const char* name;
    std::size_t size;
    std::size_t hint;
    std::size_t fails_at;
    read_result result;
  } cases[] = {
      {"empty", 0, 0, std::string::npos, read_result::ok},
      {"as large as when opened", 3000, 3000, std::string::npos, read_result::ok},
      {"grown since it was opened", 5000, 100, std::string::npos, read_result::ok},
      {"shrunk since it was opened", 100, 5000, std::string::npos, read_result::ok},
      {"the first read fails", 3000, 3000, 0, read_result::unreadable},
      {"a read fails after the first", 5000, 100, 1000, read_result::unreadable},
      {"a read fails at the size it had", 5000, 3000, 3001, read_result::unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_file f{text_of(c.size), c.fails_at};
    std::string contents = "old";
    const read_result r = read_whole(
        c.hint, contents, [&](char* where, std::size_t n) { return f.read_some(where, n); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(contents, c.result == read_result::ok ? f.data : "");
  }
}

// At the limit a file is read; one byte past it, refused and not kept.
TEST(ReadWhole, AFilePastTheLimitIsRefused) {
  for (const std::size_t size : {largest_file, largest_file + 1}) {
    SCOPED_TRACE(size);
    fake_file f{std::string(size, '-')};
    std::string contents;
    const read_result r =
        read_whole(0, contents, [&](char* where, std::size_t n) { return f.read_some(where, n); });
    EXPECT_EQ(r, size > largest_file ? read_result::too_large : read_result::ok);
    EXPECT_EQ(contents.size(), size > largest_file ? 0 : size);
  }
}

}  // namespace
