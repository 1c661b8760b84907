#include "host/windows/console_input.h"

#include "host/windows/key_event.h"
#include "host/windows/terminal_ctrl.h"
#include "text/win_keys.h"

namespace {

// How often a wait on a pipe looks for bytes and for Ctrl-C.
constexpr DWORD pipe_poll_ms = 10;
// How long a wait for console input lasts before it counts the events again.
constexpr DWORD console_poll_ms = 100;

host_input of_kind(host_input::kind what) {
  host_input in;
  in.what = what;
  return in;
}

}  // namespace

host_input console_read_event(HANDLE in, bool& resized) {
  DWORD pending = 0;
  if (!GetNumberOfConsoleInputEvents(in, &pending)) return of_kind(host_input::kind::ended);
  if (pending == 0) {
    // Wine signals the console's input handle only once a read has run, so
    // the wait also ends after a while to count the events again.
    HANDLE waits[2] = {in, static_cast<HANDLE>(ctrl_wake())};
    if (WaitForMultipleObjects(2, waits, FALSE, console_poll_ms) == WAIT_FAILED)
      return of_kind(host_input::kind::ended);
    return of_kind(host_input::kind::woken);
  }
  // One event at a time: keys typed after the program's last key stay in
  // the console's queue for whatever reads it next.
  INPUT_RECORD rec{};
  DWORD n = 0;
  if (!ReadConsoleInputW(in, &rec, 1, &n)) return of_kind(host_input::kind::ended);
  host_input got = of_kind(host_input::kind::woken);
  if (n == 0) return got;
  if (rec.EventType == KEY_EVENT) {
    got.keys = win_key_bytes(key_event_of(rec.Event.KeyEvent));
    if (!got.keys.empty()) got.what = host_input::kind::keys;
  } else if (rec.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    // Redrawn whole for the new size at the next draw. Wine on a terminal
    // sends no such event, so only Windows itself exercises this.
    resized = true;
  }
  return got;
}

// Reads no further ahead than one byte: what follows the program's last key
// stays for the next reader.
host_input stream_read_byte(HANDLE in, bool pipe, int timeout_ms) {
  if (pipe) {
    DWORD waited = 0;
    for (;;) {
      DWORD avail = 0;
      if (!PeekNamedPipe(in, nullptr, 0, nullptr, &avail, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) return of_kind(host_input::kind::ended);
        break;  // not a pipe that can be watched: read it blocking
      }
      if (avail > 0) break;
      if (timeout_ms >= 0 && waited >= static_cast<DWORD>(timeout_ms))
        return of_kind(host_input::kind::timeout);
      if (WaitForSingleObject(static_cast<HANDLE>(ctrl_wake()), pipe_poll_ms) == WAIT_OBJECT_0)
        return of_kind(host_input::kind::woken);
      waited += pipe_poll_ms;
    }
  }
  unsigned char b = 0;
  DWORD n = 0;
  if (!ReadFile(in, &b, 1, &n, nullptr) || n == 0) return of_kind(host_input::kind::ended);
  host_input got = of_kind(host_input::kind::byte);
  got.byte = b;
  return got;
}
