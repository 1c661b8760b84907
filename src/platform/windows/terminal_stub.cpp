// The terminal functions on Windows until the console is drawn: nothing is
// shown, keys come from standard input through the shared key decoder and
// plain output goes to standard output, both as bytes without any C library
// text mode in between.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace {

key_decoder keys;
bool input_ended = false;

constexpr DWORD escape_delay_ms = 50;

// Whether a byte arrives on a pipe within the escape delay, or its end does.
// Anything that is not a pipe (a file) answers at once, so it is read.
bool more_within_escape_delay(HANDLE in) {
  const ULONGLONG until = GetTickCount64() + escape_delay_ms;
  for (;;) {
    DWORD avail = 0;
    if (!PeekNamedPipe(in, nullptr, 0, nullptr, &avail, nullptr) || avail > 0) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(5);
  }
}

void end_input() {
  input_ended = true;
  keys.finish();
}

}  // namespace

void terminal_start() {}

bool terminal_owns_stdout() { return false; }

void terminal_present(const console_model&) {}

void terminal_finish(const console_model&) {}

int terminal_read_key() {
  for (;;) {
    if (keys.ready()) return keys.take();
    if (input_ended) return -1;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (keys.waiting() && !more_within_escape_delay(in)) {
      keys.timeout();
      continue;
    }
    // One byte at a time: what follows the program's last key stays unread.
    unsigned char b = 0;
    DWORD got = 0;
    if (in == nullptr || in == INVALID_HANDLE_VALUE || !ReadFile(in, &b, 1, &got, nullptr) ||
        got == 0) {
      end_input();
      continue;
    }
    keys.add(b);
  }
}

void terminal_plain_out(const char* text, std::size_t n) {
  // Errors are ignored: a full disk or a closed pipe must not stop the
  // program's dialogue.
  const std::string out = cp437_stream_text(std::string_view(text, n));
  const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  std::string_view rest = out;
  while (!rest.empty()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(rest.size() < 65536 ? rest.size() : 65536);
    if (!WriteFile(h, rest.data(), chunk, &wrote, nullptr) || wrote == 0) return;
    rest.remove_prefix(wrote);
  }
}
