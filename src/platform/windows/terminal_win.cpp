// The console shown in the Windows console and the keyboard read from it.
// The model's cells go into the console's screen buffer as they are: each
// glyph from the program's own code page 437 table as UTF-16, so the
// console's code page does not matter, and the attribute byte unchanged,
// since the DOS and Windows consoles number their colours alike.

#include "platform/terminal.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/win_keys.h"
#include "platform/windows/terminal_ctrl.h"

namespace {

// The status Windows gives a process ended by Ctrl-C.
constexpr UINT status_control_c_exit = 0xC000013A;
// How often a wait on a pipe looks for bytes and for Ctrl-C.
constexpr DWORD pipe_poll_ms = 10;
// How long a wait for console input lasts before it counts the events again.
constexpr DWORD console_poll_ms = 100;

struct terminal_state {
  bool started = false;
  bool finished = false;

  HANDLE in = INVALID_HANDLE_VALUE;
  bool console_in = false;  // standard input is the console's keyboard
  bool pipe_in = false;     // standard input is a pipe
  DWORD in_mode_found = 0;
  bool in_mode_set = false;

  // The console's screen buffer, for drawing; none: the model is not shown.
  HANDLE out = INVALID_HANDLE_VALUE;
  WORD attr_found = 7;
  CONSOLE_CURSOR_INFO cursor_found{};
  bool bell_output = false;  // BEL sounds when written to the console
  COORD origin{};            // the buffer cell that shows row 1, column 1
  COORD buffer{};            // the buffer's size
  bool colour = true;        // false: NO_COLOR, everything in attribute 7

  std::optional<console_model> shown;  // what the console shows; none: draw it all
  int bells_sounded = 0;
  bool resized = false;

  std::deque<unsigned char> keys;  // from console key events
  key_decoder decoder;             // for a pipe or a file
  bool input_ended = false;
  int escape_delay_ms = default_escape_delay_ms;
};

terminal_state term;

// The UTF-16 glyph of each CP437 byte, from the shared table's UTF-8.
const std::array<wchar_t, 256>& glyphs() {
  static const std::array<wchar_t, 256> table = [] {
    std::array<wchar_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const std::string_view g = cp437_glyph(static_cast<unsigned char>(b));
      const auto c0 = static_cast<unsigned char>(g[0]);
      char32_t u = c0;
      if (c0 >= 0xE0 && g.size() >= 3) {
        u = ((c0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(g[1]) & 0x3Fu) << 6) |
            (static_cast<unsigned char>(g[2]) & 0x3Fu);
      } else if (c0 >= 0xC0 && g.size() >= 2) {
        u = ((c0 & 0x1Fu) << 6) | (static_cast<unsigned char>(g[1]) & 0x3Fu);
      }
      t[b] = static_cast<wchar_t>(u);
    }
    return t;
  }();
  return table;
}

bool is_console_out(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Where the 80 x 25 screen lies in the buffer: at the top-left of the window
// the console shows, moved up where the buffer ends too soon.
void read_geometry(bool place) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(term.out, &info)) return;
  term.buffer = info.dwSize;
  if (place) {
    term.origin.X = info.srWindow.Left;
    term.origin.Y = info.srWindow.Top;
  }
  const int top_most = std::max(0, term.buffer.Y - screen_rows);
  term.origin.Y = static_cast<SHORT>(std::min<int>(term.origin.Y, top_most));
  const int left_most = std::max(0, term.buffer.X - screen_cols);
  term.origin.X = static_cast<SHORT>(std::min<int>(term.origin.X, left_most));
}

// Blanks the window the console shows, in the attribute found at start.
void clear_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(term.out, &info)) return;
  const SMALL_RECT w = info.srWindow;
  const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
  for (SHORT y = w.Top; y <= w.Bottom; ++y) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(term.out, L' ', width, COORD{w.Left, y}, &done);
    FillConsoleOutputAttribute(term.out, term.attr_found, width, COORD{w.Left, y}, &done);
  }
}

COORD cursor_cell(const console_model& m) {
  const int x = std::clamp(term.origin.X + m.cur_x - 1, 0, std::max(0, term.buffer.X - 1));
  const int y = std::clamp(term.origin.Y + m.cur_y - 1, 0, std::max(0, term.buffer.Y - 1));
  return COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)};
}

// Writes the cells that differ from what the console shows, as one
// rectangle holding them all, then sounds the bells and sets the cursor.
void draw(const console_model& m) {
  if (term.out == INVALID_HANDLE_VALUE) return;
  if (term.resized) {
    term.resized = false;
    read_geometry(false);
    term.shown.reset();
  }
  int top = screen_rows, bottom = -1, left = screen_cols, right = -1;
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_cols; ++c) {
      const cell& now = m.cells[r][c];
      if (term.shown) {
        const cell& was = term.shown->cells[r][c];
        if (was.ch == now.ch && was.attr == now.attr) continue;
      }
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  const int cols = std::min(screen_cols, term.buffer.X - term.origin.X);
  const int rows = std::min(screen_rows, term.buffer.Y - term.origin.Y);
  right = std::min(right, cols - 1);
  bottom = std::min(bottom, rows - 1);
  if (!term.shown) clear_window();
  if (top <= bottom && left <= right) {
    static CHAR_INFO cells[screen_rows][screen_cols];
    const auto& glyph = glyphs();
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        const cell& now = m.cells[r][c];
        cells[r][c].Char.UnicodeChar = glyph[now.ch];
        cells[r][c].Attributes = term.colour ? now.attr : 7;
      }
    }
    SMALL_RECT region{
        static_cast<SHORT>(term.origin.X + left), static_cast<SHORT>(term.origin.Y + top),
        static_cast<SHORT>(term.origin.X + right), static_cast<SHORT>(term.origin.Y + bottom)};
    WriteConsoleOutputW(term.out, &cells[0][0], COORD{screen_cols, screen_rows},
                        COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region);
  }
  const int bells = m.bells >= term.bells_sounded ? m.bells - term.bells_sounded : m.bells;
  for (int k = 0; k < bells && term.bell_output; ++k) {
    DWORD done = 0;
    WriteConsoleW(term.out, L"\a", 1, &done, nullptr);
  }
  if (!term.shown || term.shown->cur_x != m.cur_x || term.shown->cur_y != m.cur_y || bells > 0)
    SetConsoleCursorPosition(term.out, cursor_cell(m));
  term.shown = m;
  term.bells_sounded = m.bells;
}

// Gives the console back: the cursor at the model's cursor, its shape, the
// attribute and the input mode as found.
void give_back(const console_model& m) {
  if (term.out != INVALID_HANDLE_VALUE) {
    SetConsoleCursorPosition(term.out, cursor_cell(m));
    SetConsoleCursorInfo(term.out, &term.cursor_found);
    SetConsoleTextAttribute(term.out, term.attr_found);
  }
  if (term.in_mode_set) {
    SetConsoleMode(term.in, term.in_mode_found);
    term.in_mode_set = false;
  }
}

// An ending Ctrl-C, Ctrl-Break or close: restore and end as Windows ends a
// program on Ctrl-C.
void act_on_ctrl(const console_model& m) {
  if (!ctrl_ending()) return;
  term.finished = true;
  give_back(m);
  ctrl_restored();
  ExitProcess(status_control_c_exit);
}

void end_input() {
  term.input_ended = true;
  term.decoder.finish();
}

void finish_at_exit() { terminal_finish(con); }

bool active() { return term.started && !term.finished; }

// Waits for one console input event and takes it; returns early when Ctrl-C
// or the like has been recorded.
void read_console_event() {
  DWORD pending = 0;
  if (!GetNumberOfConsoleInputEvents(term.in, &pending)) {
    end_input();
    return;
  }
  if (pending == 0) {
    // Wine signals the console's input handle only once a read has run, so
    // the wait also ends after a while to count the events again.
    HANDLE waits[2] = {term.in, static_cast<HANDLE>(ctrl_wake())};
    const DWORD r = WaitForMultipleObjects(2, waits, FALSE, console_poll_ms);
    if (r == WAIT_FAILED) end_input();
    return;
  }
  // One event at a time: keys typed after the program's last key stay in
  // the console's queue for whatever reads it next.
  INPUT_RECORD rec{};
  DWORD n = 0;
  if (!ReadConsoleInputW(term.in, &rec, 1, &n)) {
    end_input();
    return;
  }
  if (n == 0) return;
  if (rec.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
    win_key_event e;
    e.key_down = k.bKeyDown != 0;
    e.repeat = k.wRepeatCount;
    e.vk = k.wVirtualKeyCode;
    e.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
    e.control = k.dwControlKeyState;
    for (char b : win_key_bytes(e)) term.keys.push_back(static_cast<unsigned char>(b));
  } else if (rec.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    // Redrawn whole at the next draw. Wine on a terminal sends no such
    // event, so only Windows itself exercises this.
    term.resized = true;
  }
}

// Takes bytes from a pipe or a file into the decoder. A pipe is watched
// rather than read blocking, so that Ctrl-C and the escape delay are seen
// while it is empty.
void read_stream() {
  unsigned char buf[256];
  DWORD n = 0;
  if (term.pipe_in) {
    DWORD waited = 0;
    for (;;) {
      DWORD avail = 0;
      if (!PeekNamedPipe(term.in, nullptr, 0, nullptr, &avail, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) {
          end_input();
          return;
        }
        break;  // not a pipe that can be watched: read it blocking
      }
      if (avail > 0) break;
      if (term.decoder.waiting() && waited >= static_cast<DWORD>(term.escape_delay_ms)) {
        term.decoder.timeout();
        return;
      }
      if (WaitForSingleObject(static_cast<HANDLE>(ctrl_wake()), pipe_poll_ms) == WAIT_OBJECT_0)
        return;
      waited += pipe_poll_ms;
    }
  }
  if (!ReadFile(term.in, buf, sizeof buf, &n, nullptr) || n == 0) {
    end_input();
    return;
  }
  for (DWORD k = 0; k < n; ++k) term.decoder.add(buf[k]);
}

void write_all(HANDLE h, std::string_view s) {
  while (!s.empty()) {
    DWORD done = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(s.size(), 1u << 20));
    if (!WriteFile(h, s.data(), want, &done, nullptr) || done == 0) return;
    s.remove_prefix(done);
  }
}

}  // namespace

void terminal_start() {
  if (term.started) return;
  term.started = true;
  term.escape_delay_ms = escape_delay_from(std::getenv("ESCDELAY"));
  const char* no_colour = std::getenv("NO_COLOR");
  term.colour = !(no_colour && *no_colour);

  term.in = GetStdHandle(STD_INPUT_HANDLE);
  if (term.in == nullptr || term.in == INVALID_HANDLE_VALUE) {
    end_input();  // no standard input at all
  } else if (GetConsoleMode(term.in, &term.in_mode_found)) {
    term.console_in = true;
    // Keys one by one, no echo; Ctrl-C to the handler; buffer-size events.
    DWORD mode = term.in_mode_found;
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    term.in_mode_set = SetConsoleMode(term.in, mode) != 0;
  } else {
    const DWORD type = GetFileType(term.in);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) end_input();
    term.pipe_in = type == FILE_TYPE_PIPE;
  }

  // The console's screen buffer, whatever standard output is; without a
  // console there is nothing to draw on.
  term.out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (term.out != INVALID_HANDLE_VALUE) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(term.out, &info)) {
      term.attr_found = info.wAttributes;
      GetConsoleCursorInfo(term.out, &term.cursor_found);
      DWORD out_mode = 0;
      term.bell_output =
          GetConsoleMode(term.out, &out_mode) && (out_mode & ENABLE_PROCESSED_OUTPUT) != 0;
      read_geometry(true);
    } else {
      CloseHandle(term.out);
      term.out = INVALID_HANDLE_VALUE;
    }
  }
  ctrl_install();
  std::atexit(finish_at_exit);
  if (term.out != INVALID_HANDLE_VALUE) clear_window();
}

bool terminal_owns_stdout() {
  return term.out != INVALID_HANDLE_VALUE && is_console_out(GetStdHandle(STD_OUTPUT_HANDLE));
}

// The console is drawn from the model with WriteConsoleOutputW, and a program
// reading the pipe writes its copy into the console's text stream, so the
// texts go only into the pipe, as into a file.
bool terminal_mirrors_stdout() { return false; }

void terminal_present(const console_model& m) {
  if (!active()) return;
  act_on_ctrl(m);
  draw(m);
}

void terminal_finish(const console_model& m) {
  if (!active()) return;
  act_on_ctrl(m);
  draw(m);
  term.finished = true;
  give_back(m);
  ctrl_remove();
}

int terminal_read_key() {
  for (;;) {
    // Drawn before every wait, and again after the buffer's size changed.
    if (active()) terminal_present(con);
    if (!term.keys.empty()) {
      const int k = term.keys.front();
      term.keys.pop_front();
      return k;
    }
    if (term.decoder.ready()) return term.decoder.take();
    if (term.input_ended) return -1;
    if (term.console_in)
      read_console_event();
    else
      read_stream();
  }
}

void terminal_plain_out(const char* text, std::size_t n) {
  // Errors are ignored: a full disk or a closed pipe must not stop the
  // program's dialogue.
  write_all(GetStdHandle(STD_OUTPUT_HANDLE), cp437_stream_text(std::string_view(text, n)));
}
