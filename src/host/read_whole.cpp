#include "host/read_whole.h"

read_result read_whole(std::size_t size_hint, std::string& contents,
                       const std::function<long long(char*, std::size_t)>& read_some) {
  // One byte more than the size, so that an unchanged file leaves room and
  // its end needs no larger buffer.
  contents.resize(size_hint + 1);
  std::size_t filled = 0;
  read_result result = read_result::ok;
  for (;;) {
    if (filled == contents.size()) {
      if (contents.size() > largest_file) {
        result = read_result::too_large;
        break;
      }
      contents.resize(contents.size() * 2);
    }
    const long long n = read_some(contents.data() + filled, contents.size() - filled);
    if (n < 0) {
      result = read_result::unreadable;
      break;
    }
    // Only a read that gives nothing is the end: one that gives less than
    // asked may be followed by a failing one (a bad sector on the way),
    // and a file taken for whole there would be cut off.
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  contents.resize(filled);
  if (result == read_result::ok && filled > largest_file) result = read_result::too_large;
  if (result != read_result::ok) contents.clear();
  return result;
}
