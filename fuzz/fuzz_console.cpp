// Console operations in any order with any arguments: the cursor never leaves
// the screen, console output and clearing stay inside the window, and each
// operation changes only what it is meant to change.
//
// Input: a sequence of operations, each an opcode byte and its arguments.
//   0 window(a, b, c, d), each argument one byte: a signed byte, 0x7F the
//     largest and 0x80 the smallest int
//   1 clrscr()
//   2 textcolor(a), 3 textbackground(a), the argument as for window
//   4 cprintf(text), 5 dos::printf(text): a length byte, then up to that many
//     text bytes
//   6 window(a, b, c, d) with each byte taken modulo the screen size, so most
//     of these rectangles fit
//   7 dos::printf(text) into a pipe and the model at once, as for 5
// At most max_ops operations are run, which keeps each input quick: the
// console's state is small, and longer inputs reach nothing new.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "screen/console.h"

namespace {

constexpr int max_ops = 256;

// Cells are compared as bytes.
static_assert(sizeof(cell) == 2);

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  bool more() const { return pos < size; }
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  int number() {
    const uint8_t b = byte();
    if (b == 0x7F) return INT_MAX;
    if (b == 0x80) return INT_MIN;
    return static_cast<int8_t>(b);
  }
  std::string_view text() {
    std::size_t n = byte();
    if (n > size - pos) n = size - pos;
    const std::string_view t(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return t;
  }
};

// What plain output passed to the stream.
std::string_view streamed;
std::size_t streamed_calls = 0;
void stream_sink(const char* text, std::size_t n) {
  streamed = std::string_view(text, n);
  ++streamed_calls;
}

bool same_cell(const cell& a, const cell& b) { return a.ch == b.ch && a.attr == b.attr; }

bool same_cells(const console_model& a, const console_model& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

bool same_window(const console_model& a, const console_model& b) {
  return a.win_left == b.win_left && a.win_top == b.win_top && a.win_right == b.win_right &&
         a.win_bottom == b.win_bottom;
}

bool same_state(const console_model& a, const console_model& b) {
  return same_cells(a, b) && same_window(a, b) && a.cur_x == b.cur_x && a.cur_y == b.cur_y &&
         a.attr == b.attr && a.look_ahead == b.look_ahead && a.bells == b.bells;
}

bool in_window(int x, int y) {
  return x >= con.win_left && x <= con.win_right && y >= con.win_top && y <= con.win_bottom;
}

bool same_run(const console_model& before, int y, int from, int to) {
  const cell* now = &con.cells[y - 1][from - 1];
  const cell* was = &before.cells[y - 1][from - 1];
  return std::memcmp(now, was, sizeof(cell) * static_cast<std::size_t>(to - from + 1)) == 0;
}

// No cell outside the current window differs from `before`.
void check_outside_unchanged(const console_model& before) {
  for (int y = 1; y <= screen_rows; ++y) {
    if (y < con.win_top || y > con.win_bottom) {
      check(same_run(before, y, 1, screen_cols));
      continue;
    }
    if (con.win_left > 1) check(same_run(before, y, 1, con.win_left - 1));
    if (con.win_right < screen_cols) check(same_run(before, y, con.win_right + 1, screen_cols));
  }
}

int bells_in(std::string_view t) {
  int n = 0;
  for (const char ch : t) n += ch == '\a' ? 1 : 0;
  return n;
}

void do_window(int l, int t, int r, int b, const console_model& before) {
  window(l, t, r, b);
  const bool fits = l >= 1 && t >= 1 && r <= screen_cols && b <= screen_rows && l <= r && t <= b;
  if (!fits) {
    check(same_state(con, before));
    return;
  }
  check(con.win_left == l && con.win_top == t && con.win_right == r && con.win_bottom == b);
  check(con.cur_x == l && con.cur_y == t);
  check(same_cells(con, before) && con.attr == before.attr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  console_reset();
  con_hooks = console_hooks{};

  reader in{data, size};
  for (int ops = 0; ops < max_ops && in.more(); ++ops) {
    const console_model before = con;
    switch (in.byte() % 8) {
      case 0: {
        const int l = in.number(), t = in.number(), r = in.number(), b = in.number();
        do_window(l, t, r, b, before);
        break;
      }
      case 1:
        clrscr();
        check(con.cur_x == con.win_left && con.cur_y == con.win_top);
        check(same_window(con, before) && con.attr == before.attr);
        for (int y = con.win_top; y <= con.win_bottom; ++y) {
          for (int x = con.win_left; x <= con.win_right; ++x) {
            check(same_cell(con.cells[y - 1][x - 1], cell{' ', con.attr}));
          }
        }
        check_outside_unchanged(before);
        break;
      case 2: {
        const int c = in.number();
        textcolor(c);
        // Foreground and blink from c, background kept.
        check(con.attr == ((before.attr & 0x70) | (c & 0x8F)));
        check(same_cells(con, before) && same_window(con, before));
        break;
      }
      case 3: {
        const int c = in.number();
        textbackground(c);
        // Background from the low three bits of c, foreground and blink kept.
        check(con.attr == ((before.attr & 0x8F) | ((c & 0x07) << 4)));
        check(same_cells(con, before) && same_window(con, before));
        break;
      }
      case 4: {
        const std::string_view t = in.text();
        cprintf(t);
        check(in_window(con.cur_x, con.cur_y));
        check(same_window(con, before) && con.attr == before.attr);
        check(con.bells - before.bells == bells_in(t));
        check_outside_unchanged(before);
        break;
      }
      case 5: {
        const std::string_view t = in.text();
        dos::printf(t);
        check(same_window(con, before) && con.attr == before.attr);
        check(con.bells - before.bells == bells_in(t));
        break;
      }
      case 7: {
        // Into the pipe and the model: the stream gets the text as it is,
        // the model changes exactly as by plain output alone.
        const std::string_view t = in.text();
        dos::printf(t);
        const console_model alone = con;
        con = before;
        con_hooks.plain_out = stream_sink;
        con_hooks.plain_into_model = true;
        streamed_calls = 0;
        dos::printf(t);
        con_hooks = console_hooks{};
        check(streamed_calls == 1 && streamed == t);
        check(same_state(con, alone));
        break;
      }
      default: {
        const int l = 1 + in.byte() % screen_cols, t = 1 + in.byte() % screen_rows;
        const int r = 1 + in.byte() % screen_cols, b = 1 + in.byte() % screen_rows;
        do_window(l, t, r, b, before);
        break;
      }
    }
    check(con.cur_x >= 1 && con.cur_x <= screen_cols);
    check(con.cur_y >= 1 && con.cur_y <= screen_rows);
    check(con.win_left >= 1 && con.win_left <= con.win_right && con.win_right <= screen_cols);
    check(con.win_top >= 1 && con.win_top <= con.win_bottom && con.win_bottom <= screen_rows);
  }
  return 0;
}
