// The terminal session: how the program holds the terminal (or the Windows
// console) from start to end, written once over the few primitives a host
// provides. It takes the terminal at start, draws the model at every wait,
// acts on what the host recorded meanwhile (an ending signal or Ctrl event,
// a stop, a continue, a resize) and gives the terminal back on every way
// out. A host layer holds only what differs: raw mode and /dev/tty writes
// and signals on POSIX, the console API on Windows.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "text/key_decoder.h"
#include "text/line_renderer.h"
#include "text/screen_image.h"
#include "text/screen_view.h"

// What the host recorded since the last look.
struct terminal_events {
  int ending = 0;       // a signal or Ctrl event that ends the program; 0 none. Stays recorded.
  bool stop = false;    // Ctrl-Z: stop with the terminal given back
  bool resume = false;  // continued from outside: the modes may have been reset
  bool resize = false;  // the terminal's size changed
};

// What waiting for input gave.
struct host_input {
  enum class kind {
    byte,     // one byte of a stream for the key decoder
    keys,     // DOS key bytes, already decoded (console key events)
    timeout,  // the time asked for passed without a byte
    woken,    // an event was recorded
    ended,    // end of input
  };
  kind what = kind::woken;
  unsigned char byte = 0;
  std::string keys;
};

// The primitives of one host: each does one thing to the terminal or the
// console and decides nothing; the session calls them in its order.
struct terminal_host {
  virtual ~terminal_host() = default;

  // Finds the terminal or console to draw on and installs the handlers for
  // signals or Ctrl events. Returns false when standard input is missing or
  // closed, which is the end of input.
  virtual bool open() = 0;
  // Puts back the handlers of signals or Ctrl events that open() found, so
  // that from here on each acts as it did before the terminal was taken (an
  // ending one at its default ends the program by itself), and gives back
  // what open() changed beside the terminal's modes (a console's title). An
  // ending recorded before stays recorded.
  virtual void close() = 0;
  // Ends the program by the recorded ending, as the host ends a program by
  // it (the signal raised again; Windows' Ctrl-C status).
  [[noreturn]] virtual void end(int ending) = 0;

  // Whether there is a terminal to draw on.
  virtual bool can_draw() = 0;
  // Whether standard output is the terminal drawn on.
  virtual bool owns_stdout() = 0;
  // Whether the terminal drawn on can move its cursor to any cell; one that
  // cannot (TERM=dumb, no TERM) gets the screens as plain lines.
  virtual bool addresses_cursor() = 0;
  // Whether standard output is a pipe, a FIFO or a socket while there is a
  // terminal: its reader may show the texts there.
  virtual bool pipes_stdout() = 0;
  // The attribute the screen starts in.
  virtual unsigned char start_attribute() = 0;
  // Whether the process may use the terminal: not in the background.
  virtual bool in_foreground() = 0;
  // Whether reading input now is allowed (a terminal read in the
  // background would stop the process).
  virtual bool may_read_input() = 0;

  // Raw mode (again) on the keyboard, and back to the modes as found.
  virtual void take_keyboard() = 0;
  virtual void release_keyboard() = 0;
  // The terminal's size now.
  virtual view_area size() = 0;
  // Clears the terminal at start.
  virtual void clear() = 0;
  // Brings the terminal from showing `shown` (null: nothing known) to
  // showing `next` through the view, sounding `bells` BELs, the cursor at
  // next's cursor.
  virtual void draw(const screen_image* shown, const screen_image& next, const render_options& view,
                    int bells) = 0;
  // Colours reset, the cursor shown at the model's cursor in the view.
  virtual void restore(const screen_image& m, const render_options& view) = 0;
  // Writes text (UTF-8, no escape sequence) to the terminal as it stands.
  virtual void write_terminal(std::string_view text) = 0;

  // Writes bytes to standard output, each LF as the host ends a line of
  // text (LF on POSIX, CR LF on Windows); errors are ignored.
  virtual void write_plain(std::string_view bytes) = 0;
  // Waits (bounded) until the pipe's reader has taken what was written.
  virtual void let_pipe_drain() = 0;

  // The events recorded since the last call.
  virtual terminal_events events() = 0;
  // Stops the process until it is continued.
  virtual void stop() = 0;
  // Waits for input: reads one byte or one console event when `read`,
  // else only waits for an event. timeout_ms < 0 waits without limit.
  virtual host_input wait_input(bool read, int timeout_ms) = 0;
};

// How the program holds the terminal, over one host's primitives. The
// program has one (its main); the tests drive one over a fake host.
class terminal_session {
 public:
  explicit terminal_session(terminal_host& host) : host_(host) {}

  // Takes the terminal: raw mode, the terminal cleared, the handlers
  // installed; in the background only once it is in the foreground. `shown`
  // is the model drawn at every wait and way out.
  void start(const screen_image& shown, int escape_delay_ms, bool colour);
  // Draws what changed since the last draw, after acting on the recorded
  // events: an ending one draws the screen that is due and ends the program.
  void present();
  // Draws the last screen and gives the terminal back. Safe to call twice.
  void finish();
  // Next DOS key byte, the screen drawn before every wait: an extended key
  // as 0 and then its scan code; -1 at end of input.
  int read_key();
  // Plain output to standard output (already in its bytes), written at the
  // next wait or way out. Each line end, CR LF or LF alone, goes to the host
  // as one LF, also a CR LF split between two calls; a CR followed by no LF
  // stays. The host writes the LF its own way (write_plain).
  void plain_out(std::string_view bytes);

  // Whether standard output is the terminal drawn on (terminal_host).
  bool owns_stdout() { return host_.owns_stdout(); }
  // Whether plain output also goes into the model, as found at start: there
  // is a terminal to draw on and standard output is something else (a file,
  // a pipe, a device), so the user at the terminal still sees the texts;
  // not into a pipe beside a terminal of lines, whose reader shows them.
  bool mirrors_stdout() const { return mirror_; }
  // The attribute the screen starts in (terminal_host).
  unsigned char start_attribute() { return host_.start_attribute(); }

 private:
  // Started and not yet finished: the terminal is the session's to draw on.
  bool active() const { return started_ && !finished_; }
  void flush_plain();
  void act_on_events();
  [[noreturn]] void end_by(int ending, bool draw_first);
  void give_back();
  void take_terminal();
  void read_size();
  void draw();
  void end_input();

  terminal_host& host_;
  const screen_image* model_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
  bool given_back_ = true;  // the terminal has been given back (or never taken)
  bool reclaim_ = false;    // take the terminal again once in the foreground
  bool mirror_ = false;     // plain output goes into the model as well
  bool pipe_ = false;       // standard output is a pipe whose reader may draw
  bool piped_ = false;      // plain output went into the pipe since the last draw
  bool lines_ = false;      // the terminal gets lines: it cannot move its cursor
  line_pen line_pen_;       // where those lines stand
  bool hint_ = true;        // a small view carries the size hint
  render_options view_;
  std::optional<screen_image> shown_;  // what the terminal shows; none: draw it all
  int bells_sounded_ = 0;              // the model's bell count at the last draw
  std::string plain_;                  // plain output not yet written
  bool plain_cr_ = false;              // it ended in a CR, held back for an LF
  std::deque<unsigned char> keys_;     // decoded key bytes from console events
  key_decoder decoder_;                // for bytes of a stream
  bool input_ended_ = false;
  int escape_delay_ms_ = default_escape_delay_ms;
};

// The host layer's primitives for this build.
terminal_host& host_terminal();
