// The key decoder fed any bytes, with the escape delay passing at chosen
// points: every key it gives is a byte, an extended key is always 0 and a
// scan code the program knows, nothing waits after a timeout or the end, and
// the output never grows faster than the input.
//
// Input: terminal bytes. 0xFF means "the escape delay passes now"; 0xFE feeds
// the byte after it as it is (so 0xFE 0xFF feeds 0xFF). End of data is the
// end of input.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "text/key_decoder.h"
#include "text/scan_codes.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool known_scan_code(int s) {
  return std::find(scan::all.begin(), scan::all.end(), s) != scan::all.end();
}

// A byte of terminal input yields at most three key bytes: a lone ESC that
// it ends, and then itself as an extended key (an Alt key ends its ESC and
// gives two).
constexpr std::size_t most_keys_per_step = 3;

struct key_stream {
  bool scan_due = false;  // the last key byte was the 0 of an extended key
  std::size_t total = 0;

  void drain(key_decoder& d) {
    std::size_t n = 0;
    while (d.ready()) {
      const int k = d.take();
      check(k >= 0 && k <= 255);
      if (scan_due) {
        check(known_scan_code(k));
        scan_due = false;
      } else {
        scan_due = k == 0;
      }
      ++n;
      check(n <= most_keys_per_step);
    }
    check(d.take() == -1);
    check(!scan_due);  // both bytes of an extended key come out together
    total += n;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  key_decoder d;
  key_stream keys;
  std::size_t steps = 0;
  for (std::size_t n = 0; n < size; ++n) {
    if (data[n] == 0xFF) {
      d.timeout();
      check(!d.waiting());
    } else {
      if (data[n] == 0xFE && n + 1 < size) ++n;
      d.add(data[n]);
    }
    ++steps;
    keys.drain(d);
  }
  d.finish();
  check(!d.waiting());
  keys.drain(d);
  check(keys.total <= most_keys_per_step * (steps + 1));
  return 0;
}
