// The integer input, read twice from scripted keys and compared with a plain
// reading of its rules: the value stored, the result, the look-ahead slot, the
// keys taken from the keyboard, their echo, and where the cursor may go.
//
// Input: the first byte picks the window the echo goes to; every further byte
// is one key. A 0 byte is an extended key: 0, then the next byte as its scan
// code (a 0 as the very last byte is dropped, as a keyboard never sends it
// alone). After the last key the keyboard reports end of input.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "screen/console.h"

namespace {

std::vector<int> keys;
std::size_t next_key = 0;

int scripted_key() { return next_key < keys.size() ? keys[next_key++] : -1; }

struct rect {
  int left, top, right, bottom;
};

// The windows the dialogue uses, and a few narrow ones that make the echo
// wrap and scroll quickly.
constexpr rect windows[] = {
    {1, 1, 80, 25},   {1, 2, 80, 25}, {1, 21, 80, 25},  {1, 25, 80, 25},
    {80, 25, 80, 25}, {5, 1, 5, 25},  {30, 10, 34, 11}, {70, 24, 80, 25},
};

// Values the variables hold before a read; a read that stores nothing must
// leave them.
constexpr int16_t preset_first = -21846;
constexpr int16_t preset_second = 21845;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool is_blank(int k) {
  return k == ' ' || k == '\t' || k == '\r' || k == '\n' || k == '\v' || k == '\f';
}

// What one read must do, from the rules alone.
struct expected_read {
  bool stored = false;
  int16_t value = 0;
  int look_ahead = -1;         // -1: the slot stays empty
  std::size_t keys_taken = 0;  // keys taken from the keyboard, each echoed
  int bells = 0;               // BEL keys among them
};

// A read that starts with `slot` in the look-ahead slot and the keyboard at
// keys[pos]. The digits are kept as text, so a number of any length is
// judged without arithmetic that could itself overflow.
expected_read reference_read(int slot, std::size_t pos) {
  expected_read r;
  auto next = [&]() -> int {
    if (slot >= 0) {  // from the slot: no echo
      const int k = slot;
      slot = -1;
      return k;
    }
    if (pos == keys.size()) return -1;
    const int k = keys[pos++];
    ++r.keys_taken;
    if (k == 7) ++r.bells;
    return k;
  };

  int k = next();
  while (is_blank(k)) k = next();
  bool negative = false;
  if (k == '+' || k == '-') {
    negative = k == '-';
    k = next();
  }
  std::string digits;
  while (k >= '0' && k <= '9') {
    digits += static_cast<char>(k);
    k = next();
  }
  r.look_ahead = k;
  if (digits.empty()) return r;

  r.stored = true;
  const std::size_t first = digits.find_first_not_of('0');
  std::string magnitude = first == std::string::npos ? "0" : digits.substr(first);
  const std::string limit = negative ? "32768" : "32767";
  if (magnitude.size() > limit.size() || (magnitude.size() == limit.size() && magnitude > limit)) {
    magnitude = limit;  // saturates instead of wrapping
  }
  const int n = std::stoi(magnitude);
  r.value = static_cast<int16_t>(negative ? -n : n);
  return r;
}

// The cursor stays in the window, and nothing outside the window changes.
void check_screen(const rect& w, const console_model& before) {
  check(con.win_left == w.left && con.win_top == w.top && con.win_right == w.right &&
        con.win_bottom == w.bottom);
  check(con.cur_x >= w.left && con.cur_x <= w.right);
  check(con.cur_y >= w.top && con.cur_y <= w.bottom);
  for (int y = 1; y <= screen_rows; ++y) {
    for (int x = 1; x <= screen_cols; ++x) {
      if (x >= w.left && x <= w.right && y >= w.top && y <= w.bottom) continue;
      const cell& now = con.cells[y - 1][x - 1];
      const cell& was = before.cells[y - 1][x - 1];
      check(now.ch == was.ch && now.attr == was.attr);
    }
  }
}

void check_read(const expected_read& e, bool result, int16_t value, int16_t preset,
                std::size_t pos_before, int bells_before) {
  check(result == e.stored);
  check(value == (e.stored ? e.value : preset));
  check(con.look_ahead == e.look_ahead);
  check(next_key - pos_before == e.keys_taken);
  check(con.bells - bells_before == e.bells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const rect w = windows[data[0] % std::size(windows)];
  keys.clear();
  next_key = 0;
  for (std::size_t n = 1; n < size; ++n) {
    if (data[n] == 0) {
      if (n + 1 == size) break;
      keys.push_back(0);
      keys.push_back(data[++n]);
    } else {
      keys.push_back(data[n]);
    }
  }

  console_reset();
  con.look_ahead = -1;
  con_hooks.read_key = scripted_key;
  con_hooks.plain_out = nullptr;
  window(w.left, w.top, w.right, w.bottom);
  const console_model before = con;

  // First read: from an empty slot.
  const expected_read e1 = reference_read(-1, 0);
  int16_t first = preset_first;
  const bool r1 = cscanf_int(first);
  check_read(e1, r1, first, preset_first, 0, 0);
  check_screen(w, before);

  // Second read: its first key is the one the first read left in the slot.
  const std::size_t pos = next_key;
  const int bells = con.bells;
  const expected_read e2 = reference_read(con.look_ahead, pos);
  int16_t second = preset_second;
  const bool r2 = cscanf_int(second);
  check_read(e2, r2, second, preset_second, pos, bells);
  check_screen(w, before);

  // A key read without echo takes the slot first, then the keyboard.
  const int expected_key = e2.look_ahead >= 0       ? e2.look_ahead
                           : next_key < keys.size() ? keys[next_key]
                                                    : -1;
  check(getch() == expected_key);
  check(con.look_ahead == -1);
  return 0;
}
