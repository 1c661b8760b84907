// The terminal session's primitives in the Windows console: the console's
// input mode and title, plain output and its pipe, and the Ctrl events, over
// the screen buffer's drawing (console_draw) and the reading of keys
// (console_input). Ctrl-C, Ctrl-Break and the closing of the window come
// from the console's handler (terminal_ctrl).

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "host/terminal_session.h"
#include "host/windows/console_draw.h"
#include "host/windows/console_input.h"
#include "host/windows/console_text.h"
#include "host/windows/terminal_ctrl.h"
#include "host/windows/wide_text.h"

namespace {

// The status Windows gives a process ended by Ctrl-C.
constexpr UINT status_control_c_exit = 0xC000013A;
// How long a pipe's reader gets to take what was written before the screen
// is painted over its copy, and the moment it gets after that to write it.
constexpr DWORD pipe_drain_limit_ms = 300;
constexpr DWORD pipe_write_grace_ms = 20;
// The console window's title while the program runs.
constexpr const wchar_t* program_title = L"Monatskalender ohne Feiertage";

// Whether h is a handle of a console's screen buffer.
bool is_console_out(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Writes all of s to h, in pieces the system takes at once; gives up at the
// first write that fails or takes nothing.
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

    // Without a console there is nothing to draw on, no title to set and
    // no pipe reader that shows the texts beside the screen.
    if (console_screen_open(screen_)) {
      const HANDLE std_out = GetStdHandle(STD_OUTPUT_HANDLE);
      pipe_ = std_out != nullptr && std_out != INVALID_HANDLE_VALUE &&
              GetFileType(std_out) == FILE_TYPE_PIPE;
      std::wstring title(1024, L'\0');
      const DWORD n = GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
      title.resize(std::min<std::size_t>(n, title.size()));
      title_found_ = title;
      title_set_ = SetConsoleTitleW(program_title) != 0;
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

  bool can_draw() override { return screen_.out != INVALID_HANDLE_VALUE; }

  bool owns_stdout() override {
    return can_draw() && is_console_out(GetStdHandle(STD_OUTPUT_HANDLE));
  }

  bool pipes_stdout() override { return pipe_; }

  // The console's cells are written by their place.
  bool addresses_cursor() override { return true; }

  unsigned char start_attribute() override { return screen_.start_attr; }

  // A console has no background jobs.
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

  view_area size() override { return console_screen_size(screen_); }

  void clear() override { console_screen_clear(screen_); }

  void draw(const screen_image* shown, const screen_image& next, const render_options& view,
            int bells) override {
    console_screen_draw(screen_, shown, next, view, bells);
  }

  void restore(const screen_image& m, const render_options& view) override {
    console_screen_restore(screen_, m, view);
  }

  void write_terminal(std::string_view text) override {
    const std::wstring wide = wide_from_utf8(text);
    DWORD done = 0;
    WriteConsoleW(screen_.out, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
  }

  // The texts come in UTF-8 with LF line ends and go out with CR LF in the
  // code page that cmd's own commands write into a file or a pipe, so that
  // `type` and `more` show them right in this console.
  void write_plain(std::string_view bytes) override {
    std::string lines;
    lines.reserve(bytes.size() + bytes.size() / 32);
    for (const char ch : bytes) {
      if (ch == '\n') lines += '\r';
      lines += ch;
    }
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), text_in_code_page(lines, redirected_code_page()));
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

  // Ctrl-Z is a key in a console: nothing stops the process.
  void stop() override {}

  host_input wait_input(bool, int timeout_ms) override {
    return console_in_ ? console_read_event(in_, resized_)
                       : stream_read_byte(in_, pipe_in_, timeout_ms);
  }

 private:
  HANDLE in_ = INVALID_HANDLE_VALUE;
  bool console_in_ = false;  // standard input is the console's keyboard
  bool pipe_in_ = false;     // standard input is a pipe
  DWORD in_mode_found_ = 0;  // the keyboard's input mode at start, given back
  bool in_mode_set_ = false;
  console_screen screen_;     // the screen buffer drawn on
  bool pipe_ = false;         // standard output is a pipe beside the console
  std::wstring title_found_;  // the window's title at start, given back
  bool title_set_ = false;
  bool resized_ = false;  // a buffer-size event came since the last look
};

}  // namespace

terminal_host& host_terminal() {
  static windows_console host;
  return host;
}
