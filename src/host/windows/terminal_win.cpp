// The terminal session's primitives in the Windows console. The model's cells
// go into the console's screen buffer as they are: each glyph from the
// program's own code page 437 table as UTF-16, so the console's code page
// does not matter, and the attribute byte unchanged, since the DOS and
// Windows consoles number their colours alike. Ctrl-C, Ctrl-Break and the
// closing of the window come from the console's handler.

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal_session.h"
#include "host/windows/terminal_ctrl.h"
#include "text/console_diff.h"
#include "text/cp437.h"
#include "text/win_keys.h"

namespace {

// The status Windows gives a process ended by Ctrl-C.
constexpr UINT status_control_c_exit = 0xC000013A;
// How often a wait on a pipe looks for bytes and for Ctrl-C.
constexpr DWORD pipe_poll_ms = 10;
// How long a wait for console input lasts before it counts the events again.
constexpr DWORD console_poll_ms = 100;
// How long a pipe's reader gets to take what was written before the screen
// is painted over its copy, and the moment it gets after that to write it.
constexpr DWORD pipe_drain_limit_ms = 300;
constexpr DWORD pipe_write_grace_ms = 20;
// The console window's title while the program runs.
constexpr const wchar_t* program_title = L"Monatskalender ohne Feiertage";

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

void write_all(HANDLE h, std::string_view s) {
  while (!s.empty()) {
    DWORD done = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(s.size(), 1u << 20));
    if (!WriteFile(h, s.data(), want, &done, nullptr) || done == 0) return;
    s.remove_prefix(done);
  }
}

class windows_console final : public terminal_host {
 public:
  bool open() override {
    bool input = true;
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    if (in_ == nullptr || in_ == INVALID_HANDLE_VALUE) {
      input = false;  // no standard input at all
    } else if (GetConsoleMode(in_, &in_mode_found_)) {
      console_in_ = true;
    } else {
      const DWORD type = GetFileType(in_);
      if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) input = false;
      pipe_in_ = type == FILE_TYPE_PIPE;
    }

    // The console's screen buffer, whatever standard output is; without a
    // console there is nothing to draw on.
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out_ != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out_, &info)) {
      attr_found_ = info.wAttributes;
      start_attr_ = static_cast<unsigned char>(info.wAttributes & 0x7F);
      // The attribute of the cell under the cursor, as the DOS screen's
      // first clear takes it; the blink bit (background intensity here)
      // cleared.
      WORD under = 0;
      DWORD got = 0;
      if (ReadConsoleOutputAttribute(out_, &under, 1, info.dwCursorPosition, &got) && got == 1)
        start_attr_ = static_cast<unsigned char>(under & 0x7F);
      GetConsoleCursorInfo(out_, &cursor_found_);
      DWORD out_mode = 0;
      bell_output_ = GetConsoleMode(out_, &out_mode) && (out_mode & ENABLE_PROCESSED_OUTPUT) != 0;
      origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
      const HANDLE std_out = GetStdHandle(STD_OUTPUT_HANDLE);
      mirror_ = std_out != nullptr && std_out != INVALID_HANDLE_VALUE &&
                GetFileType(std_out) == FILE_TYPE_PIPE;
      std::wstring title(1024, L'\0');
      const DWORD n = GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
      title.resize(std::min<std::size_t>(n, title.size()));
      title_found_ = title;
      title_set_ = SetConsoleTitleW(program_title) != 0;
    } else if (out_ != INVALID_HANDLE_VALUE) {
      CloseHandle(out_);
      out_ = INVALID_HANDLE_VALUE;
    }
    ctrl_install();
    return input;
  }

  void close() override {
    if (title_set_) SetConsoleTitleW(title_found_.c_str());
    title_set_ = false;
    ctrl_remove();
    // A handler holding the process for a closing window may let it go.
    ctrl_restored();
  }

  [[noreturn]] void end(int) override { ExitProcess(status_control_c_exit); }

  bool can_draw() override { return out_ != INVALID_HANDLE_VALUE; }

  bool owns_stdout() override {
    return can_draw() && is_console_out(GetStdHandle(STD_OUTPUT_HANDLE));
  }

  bool mirrors_stdout() override { return mirror_; }

  unsigned char start_attribute() override { return start_attr_; }

  bool in_foreground() override { return true; }
  bool may_read_input() override { return true; }

  // Keys one by one, no echo; Ctrl-C to the handler; buffer-size events.
  void take_keyboard() override {
    if (!console_in_) return;
    DWORD mode = in_mode_found_;
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    in_mode_set_ = SetConsoleMode(in_, mode) != 0;
  }

  void release_keyboard() override {
    if (!in_mode_set_) return;
    SetConsoleMode(in_, in_mode_found_);
    in_mode_set_ = false;
  }

  // The 80 x 25 screen lies at the top-left of the window the console showed
  // at start; what of the window and the buffer lies from there on is the
  // terminal's size. A console whose buffer is its window (Windows
  // Terminal) may be smaller than the screen and shows the view that
  // follows the cursor.
  view_area size() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return {screen_rows, screen_cols};
    origin_.X = static_cast<SHORT>(std::clamp<int>(origin_.X, 0, info.dwSize.X - 1));
    origin_.Y = static_cast<SHORT>(std::clamp<int>(origin_.Y, 0, info.dwSize.Y - 1));
    const int window_rows = info.srWindow.Bottom - origin_.Y + 1;
    const int window_cols = info.srWindow.Right - origin_.X + 1;
    return {std::max(1, std::min(window_rows, info.dwSize.Y - origin_.Y)),
            std::max(1, std::min(window_cols, info.dwSize.X - origin_.X))};
  }

  void clear() override { clear_window(); }

  void draw(const screen_image* shown, const screen_image& next, const render_options& view,
            int bells) override {
    if (!shown) clear_window();
    const auto& glyph = glyphs();
    for (const cell_span& s : console_changes(shown, next, view)) {
      const int width = s.right - s.left + 1;
      row_.resize(static_cast<std::size_t>(width));
      for (int c = 0; c < width; ++c) {
        const cell& now = next.cells[s.row + view.top][s.left + c + view.left];
        row_[static_cast<std::size_t>(c)].Char.UnicodeChar = glyph[now.ch];
        row_[static_cast<std::size_t>(c)].Attributes = view.colour ? now.attr : 7;
      }
      SMALL_RECT region{
          static_cast<SHORT>(origin_.X + s.left), static_cast<SHORT>(origin_.Y + s.row),
          static_cast<SHORT>(origin_.X + s.right), static_cast<SHORT>(origin_.Y + s.row)};
      WriteConsoleOutputW(out_, row_.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0},
                          &region);
    }
    for (int k = 0; k < bells && bell_output_; ++k) {
      DWORD done = 0;
      WriteConsoleW(out_, L"\a", 1, &done, nullptr);
    }
    SetConsoleCursorPosition(out_, cursor_at(next, view));
  }

  // The cursor at the model's cursor, its shape and the attribute as found.
  void restore(const screen_image& m, const render_options& view) override {
    SetConsoleCursorPosition(out_, cursor_at(m, view));
    SetConsoleCursorInfo(out_, &cursor_found_);
    SetConsoleTextAttribute(out_, attr_found_);
  }

  void write_plain(std::string_view bytes) override {
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
  }

  // A pipe tells its unread bytes where the system lets its writing end
  // look; where it does not, the reader gets the grace alone.
  void let_pipe_drain() override {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (DWORD waited = 0; waited < pipe_drain_limit_ms; waited += 5) {
      DWORD unread = 0;
      if (!PeekNamedPipe(out, nullptr, 0, nullptr, &unread, nullptr) || unread == 0) break;
      Sleep(5);
    }
    Sleep(pipe_write_grace_ms);
  }

  terminal_events events() override {
    terminal_events e;
    e.ending = ctrl_ending() ? 1 : 0;
    e.resize = resized_;
    resized_ = false;
    return e;
  }

  void stop() override {}

  host_input wait_input(bool, int timeout_ms) override {
    return console_in_ ? console_event() : stream_byte(timeout_ms);
  }

 private:
  // Blanks the window the console shows, in the attribute found at start.
  void clear_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const SMALL_RECT w = info.srWindow;
    const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
    for (SHORT y = w.Top; y <= w.Bottom; ++y) {
      DWORD done = 0;
      FillConsoleOutputCharacterW(out_, L' ', width, COORD{w.Left, y}, &done);
      FillConsoleOutputAttribute(out_, attr_found_, width, COORD{w.Left, y}, &done);
    }
  }

  COORD cursor_at(const screen_image& m, const render_options& view) const {
    const view_position p = cursor_in_view(m, view);
    return COORD{static_cast<SHORT>(origin_.X + p.col - 1),
                 static_cast<SHORT>(origin_.Y + p.row - 1)};
  }

  // One console input event; returns early when Ctrl-C or the like has been
  // recorded.
  host_input console_event() {
    host_input in;
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &pending)) {
      in.what = host_input::kind::ended;
      return in;
    }
    if (pending == 0) {
      // Wine signals the console's input handle only once a read has run,
      // so the wait also ends after a while to count the events again.
      HANDLE waits[2] = {in_, static_cast<HANDLE>(ctrl_wake())};
      if (WaitForMultipleObjects(2, waits, FALSE, console_poll_ms) == WAIT_FAILED)
        in.what = host_input::kind::ended;
      return in;
    }
    // One event at a time: keys typed after the program's last key stay in
    // the console's queue for whatever reads it next.
    INPUT_RECORD rec{};
    DWORD n = 0;
    if (!ReadConsoleInputW(in_, &rec, 1, &n)) {
      in.what = host_input::kind::ended;
      return in;
    }
    if (n == 0) return in;
    if (rec.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
      win_key_event e;
      e.key_down = k.bKeyDown != 0;
      e.repeat = k.wRepeatCount;
      e.vk = k.wVirtualKeyCode;
      e.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
      e.control = k.dwControlKeyState;
      in.keys = win_key_bytes(e);
      if (!in.keys.empty()) in.what = host_input::kind::keys;
    } else if (rec.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // Redrawn whole for the new size at the next draw. Wine on a terminal
      // sends no such event, so only Windows itself exercises this.
      resized_ = true;
    }
    return in;
  }

  // One byte of a pipe or a file, read no further ahead than that: what
  // follows the program's last key stays for the next reader. A pipe is
  // watched rather than read blocking, so that Ctrl-C and the escape delay
  // are seen while it is empty.
  host_input stream_byte(int timeout_ms) {
    host_input in;
    if (pipe_in_) {
      DWORD waited = 0;
      for (;;) {
        DWORD avail = 0;
        if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &avail, nullptr)) {
          if (GetLastError() == ERROR_BROKEN_PIPE) {
            in.what = host_input::kind::ended;
            return in;
          }
          break;  // not a pipe that can be watched: read it blocking
        }
        if (avail > 0) break;
        if (timeout_ms >= 0 && waited >= static_cast<DWORD>(timeout_ms)) {
          in.what = host_input::kind::timeout;
          return in;
        }
        if (WaitForSingleObject(static_cast<HANDLE>(ctrl_wake()), pipe_poll_ms) == WAIT_OBJECT_0)
          return in;
        waited += pipe_poll_ms;
      }
    }
    unsigned char b = 0;
    DWORD n = 0;
    if (!ReadFile(in_, &b, 1, &n, nullptr) || n == 0) {
      in.what = host_input::kind::ended;
      return in;
    }
    in.what = host_input::kind::byte;
    in.byte = b;
    return in;
  }

  HANDLE in_ = INVALID_HANDLE_VALUE;
  bool console_in_ = false;  // standard input is the console's keyboard
  bool pipe_in_ = false;     // standard input is a pipe
  DWORD in_mode_found_ = 0;
  bool in_mode_set_ = false;

  // The console's screen buffer, for drawing; none: the model is not shown.
  HANDLE out_ = INVALID_HANDLE_VALUE;
  WORD attr_found_ = 7;           // the console's attribute at start, given back
  unsigned char start_attr_ = 7;  // the screen's first attribute
  CONSOLE_CURSOR_INFO cursor_found_{};
  bool bell_output_ = false;  // BEL sounds when written to the console
  COORD origin_{};            // the buffer cell that shows the view's top-left
  bool mirror_ = false;       // standard output is a pipe beside the console
  std::wstring title_found_;
  bool title_set_ = false;
  bool resized_ = false;
  std::vector<CHAR_INFO> row_;  // one span's cells, for WriteConsoleOutputW
};

}  // namespace

terminal_host& host_terminal() {
  static windows_console host;
  return host;
}
