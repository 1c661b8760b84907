#include "host/terminal_session.h"

#include <cstdlib>

#include "text/size_hint.h"

namespace {

// How often a process in the background looks whether it is in the
// foreground again (the shell's fg also sends SIGCONT).
constexpr int background_look_ms = 200;

}  // namespace

void terminal_session::start(const screen_image& shown, int escape_delay_ms, bool colour) {
  if (started_) return;
  started_ = true;
  model_ = &shown;
  escape_delay_ms_ = escape_delay_ms;
  view_.colour = colour;
  if (!host_.open()) end_input();
  pipe_ = host_.pipes_stdout();
  lines_ = host_.can_draw() && !host_.addresses_cursor();
  // A pipe's reader writes the texts onto a terminal of lines where they
  // stand; written there as lines too, they would show twice.
  mirror_ = host_.can_draw() && !host_.owns_stdout() && !(lines_ && pipe_);
  read_size();
  given_back_ = true;
  if (host_.in_foreground()) {
    host_.take_keyboard();
    given_back_ = false;
    if (host_.can_draw() && !lines_) host_.clear();
  } else {
    // Started in the background: the terminal is taken once the shell puts
    // the program in the foreground.
    reclaim_ = true;
  }
}

void terminal_session::present() {
  if (!active()) return;
  flush_plain();
  act_on_events();
  if (!host_.in_foreground()) return;
  take_terminal();
  draw();
}

void terminal_session::finish() {
  if (!active()) return;
  hint_ = false;
  present();
  finished_ = true;
  flush_plain();
  if (!given_back_ && host_.in_foreground()) give_back();
  host_.close();
  // An ending that came while the terminal was being given back was only
  // recorded, and ends the program now; from here on the handlers the
  // program found act by themselves.
  if (const int ending = host_.events().ending) host_.end(ending);
}

int terminal_session::read_key() {
  for (;;) {
    // Drawn before every wait, and again after a resize or a resume.
    if (active()) present();
    if (!keys_.empty()) {
      const int k = keys_.front();
      keys_.pop_front();
      return k;
    }
    if (decoder_.ready()) return decoder_.take();
    if (input_ended_) return -1;

    // In the background a terminal is not read (that would stop the
    // process); only events and a return to the foreground are awaited.
    const bool read = host_.may_read_input();
    const int wait_ms = !read ? background_look_ms : decoder_.waiting() ? escape_delay_ms_ : -1;
    const host_input in = host_.wait_input(read, wait_ms);
    switch (in.what) {
      case host_input::kind::byte:
        decoder_.add(in.byte);
        break;
      case host_input::kind::keys:
        for (const char b : in.keys) keys_.push_back(static_cast<unsigned char>(b));
        break;
      case host_input::kind::timeout:
        if (read) decoder_.timeout();
        break;
      case host_input::kind::woken:
        break;
      case host_input::kind::ended:
        end_input();
        break;
    }
  }
}

void terminal_session::plain_out(std::string_view bytes) {
  for (const char c : bytes) {
    if (plain_cr_ && c != '\n') plain_ += '\r';
    plain_cr_ = c == '\r';
    if (!plain_cr_) plain_ += c;
  }
  // Before the terminal is taken, or after it is given back, nothing waits
  // for a key that would write it.
  if (!active()) flush_plain();
}

// Writes the plain output gathered since the last wait: a whole screen's
// texts in one write, and nobody waits for them before the program waits
// for a key or ends.
void terminal_session::flush_plain() {
  // A CR held back for an LF is written as it is once nothing more can come.
  if (plain_cr_ && !active()) {
    plain_ += '\r';
    plain_cr_ = false;
  }
  if (plain_.empty()) return;
  host_.write_plain(plain_);
  plain_.clear();
  if (pipe_) piped_ = true;
}

// Acts on the events recorded since the last look. An ending one comes
// first, also when it arrived while the process was stopped.
void terminal_session::act_on_events() {
  const terminal_events e = host_.events();
  if (e.ending) end_by(e.ending, true);
  if (e.stop) {
    if (!given_back_ && host_.in_foreground()) give_back();
    host_.stop();
    // Continued: a `kill` sends its signal first and then SIGCONT, which
    // ends the program without touching the terminal again.
    if (const int ending = host_.events().ending) end_by(ending, false);
    reclaim_ = true;
  }
  // Stopped and continued from outside: the shell may have reset the modes.
  if (e.resume) reclaim_ = true;
  if (e.resize) {
    read_size();
    // Lines once written stay as they are at any size.
    if (!lines_) shown_.reset();
  }
}

// Ends the program by a recorded ending: the screen that is due drawn
// first, when asked, and the terminal given back, unless it is already or
// the process is in the background, where it must not touch it.
void terminal_session::end_by(int ending, bool draw_first) {
  finished_ = true;
  flush_plain();
  if (!given_back_ && host_.in_foreground()) {
    hint_ = false;
    if (draw_first && !reclaim_) draw();
    give_back();
  }
  host_.close();
  host_.end(ending);
  // Not reached; GCC does not count a virtual [[noreturn]] call as the end.
  std::abort();
}

// Gives the terminal back: colours reset, cursor shown at the model's
// cursor (on a terminal of lines, the last line ended), then the modes as
// found.
void terminal_session::give_back() {
  if (host_.can_draw() && lines_) {
    if (const std::string end = render_lines_end(line_pen_); !end.empty())
      host_.write_terminal(end);
  } else if (host_.can_draw()) {
    host_.restore(*model_, view_);
  }
  host_.release_keyboard();
  given_back_ = true;
}

// Takes the terminal again after a stop or a start in the background: raw
// mode, the size, and the whole screen to be drawn.
void terminal_session::take_terminal() {
  if (!reclaim_) return;
  reclaim_ = false;
  host_.take_keyboard();
  read_size();
  shown_.reset();
}

// Takes the host's terminal size into the view.
void terminal_session::read_size() {
  const view_area z = host_.size();
  view_.rows = z.rows;
  view_.cols = z.cols;
}

// Draws the model: nothing without a terminal; the whole screen after a
// pipe's reader wrote over it or when the view moves to follow the cursor;
// else only what changed since the last draw, with the BELs written since.
// A terminal that cannot move its cursor gets what changed as lines after
// the ones it shows. The terminal counts as taken from here on.
void terminal_session::draw() {
  if (!host_.can_draw()) return;
  if (piped_) {
    // The pipe's reader wrote the texts onto the terminal where it stood:
    // everything is painted over its copy; lines go on after it.
    host_.let_pipe_drain();
    piped_ = false;
    if (!lines_) shown_.reset();
  }
  given_back_ = false;
  const int bells =
      model_->bells >= bells_sounded_ ? model_->bells - bells_sounded_ : model_->bells;
  if (lines_) {
    const std::string text = render_lines(shown_ ? &*shown_ : nullptr, *model_, bells, line_pen_);
    if (!text.empty()) host_.write_terminal(text);
    shown_ = *model_;
  } else {
    if (follow_cursor(view_, *model_)) shown_.reset();
    // A view smaller than the screen carries the hint over it, until the
    // last screen, which is left as the program drew it.
    screen_image frame = *model_;
    if (hint_) add_size_hint(frame, view_);
    host_.draw(shown_ ? &*shown_ : nullptr, frame, view_, bells);
    shown_ = frame;
  }
  bells_sounded_ = model_->bells;
}

// The end of input: what the decoder holds is decided as at a timeout, and
// every later read gives -1.
void terminal_session::end_input() {
  input_ended_ = true;
  decoder_.finish();
}
