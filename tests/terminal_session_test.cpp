// The terminal session's policy against a fake of the host's primitives: the
// calls it makes, in order, for each way a run can go.

#include "host/terminal_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// Thrown by the fake's end(), which must not return.
struct ended_by {
  int ending;
};

// One step of scripted input: what the wait gives, and the events recorded
// while it waited.
struct scripted {
  host_input in;
  terminal_events meanwhile{};
};

host_input byte_in(unsigned char b) {
  host_input in;
  in.what = host_input::kind::byte;
  in.byte = b;
  return in;
}

host_input kind_in(host_input::kind k) {
  host_input in;
  in.what = k;
  return in;
}

struct fake_host final : terminal_host {
  // What the host is like.
  bool input_open = true;
  bool drawable = true;
  bool mirror = false;  // standard output is a pipe
  bool owns = false;    // standard output is the terminal
  bool lines = false;   // the terminal cannot move its cursor
  bool foreground = true;
  view_area term{25, 80};
  // What happens.
  std::deque<scripted> inputs;           // an empty script is the end of input
  int foreground_after_waits = -1;       // in the foreground after that many waits
  std::deque<terminal_events> recorded;  // taken one per events() call
  terminal_events during_stop{};         // recorded while stopped
  bool foreground_after_stop = true;
  // What the session did.
  std::vector<std::string> log;
  std::vector<render_options> views;  // of each draw
  std::string plain;
  std::string terminal;  // what write_terminal wrote

  int ending = 0;  // stays recorded

  bool open() override {
    log.push_back("open");
    return input_open;
  }
  void close() override { log.push_back("close"); }
  [[noreturn]] void end(int e) override {
    log.push_back("end " + std::to_string(e));
    throw ended_by{e};
  }
  bool can_draw() override { return drawable; }
  bool owns_stdout() override { return owns; }
  bool addresses_cursor() override { return !lines; }
  bool pipes_stdout() override { return mirror; }
  unsigned char start_attribute() override { return 0x1E; }
  bool in_foreground() override { return foreground; }
  bool may_read_input() override { return foreground; }
  void take_keyboard() override { log.push_back("raw"); }
  void release_keyboard() override { log.push_back("cooked"); }
  view_area size() override { return term; }
  void clear() override { log.push_back("clear"); }
  void draw(const screen_image* shown, const screen_image& next, const render_options& view,
            int bells) override {
    // A draw of what the terminal shows already sends nothing: not logged.
    bool same = shown && shown->cur_x == next.cur_x && shown->cur_y == next.cur_y && bells == 0;
    for (int r = 0; same && r < screen_rows; ++r)
      for (int c = 0; same && c < screen_cols; ++c)
        same = shown->cells[r][c].ch == next.cells[r][c].ch &&
               shown->cells[r][c].attr == next.cells[r][c].attr;
    if (same) return;
    std::string d = shown ? "draw" : "draw all";
    if (bells > 0) d += " bells " + std::to_string(bells);
    log.push_back(d);
    views.push_back(view);
  }
  void restore(const screen_image&, const render_options&) override { log.push_back("restore"); }
  void write_terminal(std::string_view text) override {
    log.push_back("lines");
    terminal += text;
  }
  void write_plain(std::string_view bytes) override {
    log.push_back("plain " + std::string(bytes));
    plain += bytes;
  }
  void let_pipe_drain() override { log.push_back("drain"); }
  terminal_events events() override {
    terminal_events e;
    if (!recorded.empty()) {
      e = recorded.front();
      recorded.pop_front();
    }
    if (e.ending) ending = e.ending;
    e.ending = ending;
    return e;
  }
  void stop() override {
    log.push_back("stop");
    recorded.push_back(during_stop);
    foreground = foreground_after_stop;
  }
  host_input wait_input(bool read, int timeout_ms) override {
    log.push_back(std::string(read ? "wait" : "look") +
                  (timeout_ms >= 0 ? " " + std::to_string(timeout_ms) : ""));
    if (inputs.empty()) return kind_in(host_input::kind::ended);
    if (--foreground_after_waits == 0) foreground = true;
    scripted s = inputs.front();
    inputs.pop_front();
    recorded.push_back(s.meanwhile);
    return s.in;
  }

  // The log since the last look, and a fresh one.
  std::vector<std::string> take_log() {
    std::vector<std::string> l;
    l.swap(log);
    return l;
  }
};

using calls = std::vector<std::string>;

terminal_events ending_event(int e) {
  terminal_events ev;
  ev.ending = e;
  return ev;
}

struct TerminalSession : ::testing::Test {
  fake_host host;
  terminal_session session{host};
  screen_image model;

  void start() { session.start(model, 50, true); }
};

TEST_F(TerminalSession, DrawsAtEveryWaitAndGivesBackOnce) {
  start();
  EXPECT_EQ(host.take_log(), (calls{"open", "raw", "clear"}));
  EXPECT_EQ(session.start_attribute(), 0x1E);

  host.inputs = {{byte_in('9')}, {byte_in('0')}};
  EXPECT_EQ(session.read_key(), '9');
  model.cells[0][0].ch = 'X';
  model.bells = 2;
  EXPECT_EQ(session.read_key(), '0');
  EXPECT_EQ(host.take_log(), (calls{"draw all", "wait", "draw bells 2", "wait"}));

  model.cells[0][0].ch = 'E';  // the closing screen
  session.finish();
  session.finish();
  EXPECT_EQ(host.take_log(), (calls{"draw", "restore", "cooked", "close"}));
  EXPECT_EQ(session.read_key(), -1) << "after the end, the end of input";
}

TEST_F(TerminalSession, EndingEventDrawsTheDueScreenThenGivesBack) {
  // Recorded while the program worked between two waits (Ctrl-C in the
  // month loop): the screen it then waits on is drawn first.
  start();
  host.inputs = {{byte_in('\r')}};
  EXPECT_EQ(session.read_key(), '\r');
  model.cells[0][0].ch = 'L';
  host.recorded.push_back(ending_event(2));
  host.take_log();
  try {
    session.read_key();
    ADD_FAILURE() << "the session did not end";
  } catch (const ended_by& e) {
    EXPECT_EQ(e.ending, 2);
  }
  EXPECT_EQ(host.take_log(), (calls{"draw", "restore", "cooked", "close", "end 2"}));

  // Recorded while waiting for a key, and plain output pending: written
  // before the end.
  fake_host other;
  terminal_session s2(other);
  s2.start(model, 50, true);
  other.inputs = {{kind_in(host_input::kind::woken), ending_event(15)}};
  s2.plain_out("text");
  other.take_log();
  EXPECT_THROW(s2.read_key(), ended_by);
  EXPECT_EQ(other.take_log(),
            (calls{"plain text", "draw all", "wait", "restore", "cooked", "close", "end 15"}));
}

TEST_F(TerminalSession, EndingAsTheTerminalIsGivenBackStillEnds) {
  start();
  host.take_log();
  host.recorded = {terminal_events{}, ending_event(15)};
  EXPECT_THROW(session.finish(), ended_by);
  EXPECT_EQ(host.take_log(), (calls{"draw all", "restore", "cooked", "close", "end 15"}));
}

TEST_F(TerminalSession, StopGivesBackAndTheContinueRedrawsWhole) {
  start();
  host.inputs = {{kind_in(host_input::kind::woken), {0, true}}, {byte_in('a')}};
  host.term = {30, 100};  // resized while stopped
  host.take_log();
  EXPECT_EQ(session.read_key(), 'a');
  EXPECT_EQ(host.take_log(),
            (calls{"draw all", "wait", "restore", "cooked", "stop", "raw", "draw all", "wait"}));
  EXPECT_EQ(host.views.back().rows, 30);

  // Continued by a `kill`: its signal came first and ends the program
  // without touching the terminal again.
  host.inputs = {{kind_in(host_input::kind::woken), {0, true}}};
  host.during_stop = ending_event(15);
  EXPECT_THROW(session.read_key(), ended_by);
  EXPECT_EQ(host.take_log(), (calls{"wait", "restore", "cooked", "stop", "close", "end 15"}));
}

TEST_F(TerminalSession, BackgroundLeavesTheTerminalAlone) {
  host.foreground = false;
  start();
  EXPECT_EQ(host.take_log(), (calls{"open"}));
  // In the background it only looks for events, now and then; the shell's
  // fg puts it in the foreground and continues it.
  terminal_events fg{};
  fg.resume = true;
  host.inputs = {{kind_in(host_input::kind::timeout), fg}, {byte_in('x')}};
  host.foreground_after_waits = 1;
  EXPECT_EQ(session.read_key(), 'x');
  EXPECT_EQ(host.take_log(), (calls{"look 200", "raw", "draw all", "wait"}));

  // Ended in the background (kill %1): nothing drawn, nothing restored.
  fake_host bg;
  bg.foreground = false;
  terminal_session s2(bg);
  s2.start(model, 50, true);
  bg.inputs = {{kind_in(host_input::kind::woken), ending_event(15)}};
  EXPECT_THROW(s2.read_key(), ended_by);
  EXPECT_EQ(bg.take_log(), (calls{"open", "look 200", "close", "end 15"}));
}

// An ESC typed just before Ctrl-Z and `bg`: the looks in the background do
// not decide it as a lone ESC, and back in the foreground the rest of its
// sequence makes it the arrow key it is.
TEST_F(TerminalSession, KeysAreNotDecidedInTheBackground) {
  start();
  terminal_events ctrl_z{};
  ctrl_z.stop = true;
  host.foreground_after_stop = false;
  host.inputs = {{byte_in(0x1b), ctrl_z},
                 {kind_in(host_input::kind::timeout)},
                 {kind_in(host_input::kind::timeout)},
                 {byte_in('[')},
                 {byte_in('A')}};
  host.foreground_after_waits = 3;  // `fg` during the second look
  host.take_log();
  EXPECT_EQ(session.read_key(), 0);
  EXPECT_EQ(session.read_key(), 72);
  EXPECT_EQ(host.take_log(), (calls{"draw all", "wait", "restore", "cooked", "stop", "look 200",
                                    "look 200", "raw", "draw all", "wait 50", "wait 50"}));
}

TEST_F(TerminalSession, ResizeRedrawsWholeAndTheViewFollowsTheCursor) {
  host.term = {24, 80};
  start();
  model.cur_y = 25;  // the ESC prompt of long paths
  terminal_events resized{};
  resized.resize = true;
  host.inputs = {{kind_in(host_input::kind::woken)},
                 {kind_in(host_input::kind::woken), resized},
                 {byte_in('x')}};
  host.take_log();
  host.term = {25, 80};  // the size after the resize event
  EXPECT_EQ(session.read_key(), 'x');
  EXPECT_EQ(host.take_log(), (calls{"draw all", "wait", "wait", "draw all", "wait"}));
  ASSERT_EQ(host.views.size(), 2u);
  EXPECT_EQ(host.views[0].rows, 24);
  EXPECT_EQ(host.views[0].top, 1) << "row 25 in sight";
  EXPECT_EQ(host.views[1].rows, 25);
  EXPECT_EQ(host.views[1].top, 0);
}

TEST_F(TerminalSession, PipeReadersCopyIsPaintedOver) {
  host.mirror = true;
  start();
  EXPECT_TRUE(session.mirrors_stdout());
  host.inputs = {{byte_in('a')}, {byte_in('b')}, {byte_in('c')}};
  EXPECT_EQ(session.read_key(), 'a');
  session.plain_out("Jahr");
  EXPECT_EQ(host.plain, "") << "gathered until the wait";
  EXPECT_EQ(session.read_key(), 'b');
  EXPECT_EQ(session.read_key(), 'c');
  EXPECT_EQ(host.take_log(), (calls{"open", "raw", "clear", "draw all", "wait", "plain Jahr",
                                    "drain", "draw all", "wait", "wait"}));
}

// Wherever standard output goes while there is a terminal, the texts go into
// the model too, so the user at the terminal reads them; only a pipe's
// reader, who may write them onto the terminal, is waited for. Without a
// terminal, or when standard output is the terminal, the model gets them
// only as the program writes them there.
TEST_F(TerminalSession, TextsGoIntoTheModelWhereverStandardOutputGoes) {
  const struct {
    const char* name;
    bool drawable, owns, pipe, lines;
    bool mirrored;
  } cases[] = {
      {"file beside a terminal", true, false, false, false, true},
      {"pipe beside a terminal", true, false, true, false, true},
      {"the terminal itself", true, true, false, false, false},
      {"no terminal", false, false, false, false, false},
      {"file beside a terminal of lines", true, false, false, true, true},
      // Its reader writes the texts there: as lines too they would show twice.
      {"pipe beside a terminal of lines", true, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_host h;
    h.drawable = c.drawable;
    h.owns = c.owns;
    h.mirror = c.pipe;
    h.lines = c.lines;
    terminal_session s(h);
    s.start(model, 50, true);
    EXPECT_EQ(s.mirrors_stdout(), c.mirrored);
    h.inputs = {{byte_in('a')}, {byte_in('b')}};
    EXPECT_EQ(s.read_key(), 'a');
    s.plain_out("Jahr");
    EXPECT_EQ(s.read_key(), 'b');
    const bool drained = std::find(h.log.begin(), h.log.end(), "drain") != h.log.end();
    EXPECT_EQ(drained, c.pipe);
  }
}

// Each line end of the texts reaches the host as one LF, however the
// program's writes cut the text: CR LF, LF alone and a CR LF split between
// two writes alike, never CR CR LF; a CR without an LF stays, also at the
// very end.
TEST_F(TerminalSession, LineEndsReachTheHostAsOneLf) {
  const struct {
    std::vector<std::string> writes;
    std::string written;
  } cases[] = {
      {{"a\r\nb\nc"}, "a\nb\nc"}, {{"\r\n\n Jahr\r\n\n\n"}, "\n\n Jahr\n\n\n"},
      {{"a\r", "\nb"}, "a\nb"},   {{"a\rb\r\r\n"}, "a\rb\r\n"},
      {{"Ende\r"}, "Ende\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    fake_host h;
    terminal_session s(h);
    s.start(model, 50, true);
    for (const std::string& w : c.writes) s.plain_out(w);
    s.finish();
    EXPECT_EQ(h.plain, c.written);
  }

  // A CR still held back when a signal ends the program is written too.
  fake_host h;
  terminal_session s(h);
  s.start(model, 50, true);
  s.plain_out("Ende\r");
  h.inputs = {{kind_in(host_input::kind::woken), ending_event(2)}};
  EXPECT_THROW(s.read_key(), ended_by);
  EXPECT_EQ(h.plain, "Ende\r");
}

// A terminal that cannot move its cursor is neither cleared nor given back
// by escape sequences: it gets the screens as lines, written on after what
// it shows, also after a resize; the last line is ended at the end.
TEST_F(TerminalSession, ATerminalOfLinesGetsLinesOnly) {
  host.lines = true;
  start();
  const char prompt[] = "Jahr : ";
  for (int c = 0; prompt[c]; ++c) model.cells[0][c].ch = static_cast<unsigned char>(prompt[c]);
  model.cur_x = 8;
  terminal_events resized{};
  resized.resize = true;
  host.inputs = {{byte_in('2')}, {kind_in(host_input::kind::woken), resized}, {byte_in('4')}};
  EXPECT_EQ(session.read_key(), '2');
  model.cells[0][7].ch = '2';
  model.cur_x = 9;
  EXPECT_EQ(session.read_key(), '4');
  session.finish();
  EXPECT_EQ(host.take_log(), (calls{"open", "raw", "lines", "wait", "lines", "wait", "wait",
                                    "lines", "cooked", "close"}));
  EXPECT_EQ(host.terminal, "Jahr : 2\r\n");
}

TEST_F(TerminalSession, EndOfInputAndTheEscapeDelay) {
  start();
  host.inputs = {{byte_in(0x1b)},
                 {kind_in(host_input::kind::timeout)},
                 {byte_in(0x1b)},
                 {byte_in('[')},
                 {byte_in('A')}};
  EXPECT_EQ(session.read_key(), 27) << "a lone ESC once the delay has passed";
  EXPECT_EQ(session.read_key(), 0);
  EXPECT_EQ(session.read_key(), 72);
  EXPECT_EQ(session.read_key(), -1);
  EXPECT_EQ(session.read_key(), -1);
  EXPECT_EQ(host.take_log(), (calls{"open", "raw", "clear", "draw all", "wait", "wait 50", "wait",
                                    "wait 50", "wait 50", "wait"}));

  // Decoded console keys, and a standard input closed from the start.
  fake_host closed;
  closed.input_open = false;
  terminal_session s2(closed);
  s2.start(model, 50, true);
  EXPECT_EQ(s2.read_key(), -1);
  EXPECT_EQ(closed.take_log(), (calls{"open", "raw", "clear", "draw all"}));

  fake_host console;
  terminal_session s3(console);
  s3.start(model, 50, true);
  host_input keys;
  keys.what = host_input::kind::keys;
  keys.keys = std::string("\0H", 2);
  console.inputs = {{keys}};
  EXPECT_EQ(s3.read_key(), 0);
  EXPECT_EQ(s3.read_key(), 72);
}

TEST_F(TerminalSession, WithoutATerminalTheModelIsKeptAndNothingDrawn) {
  host.drawable = false;
  start();
  host.inputs = {{byte_in('9')}};
  EXPECT_EQ(session.read_key(), '9');
  session.finish();
  EXPECT_EQ(host.take_log(), (calls{"open", "raw", "wait", "cooked", "close"}));
}

}  // namespace
