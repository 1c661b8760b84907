// The built program on a pseudo-terminal under signals, job control and
// resizing: how it ends on a fatal signal at each point where it waits, how it
// stops on Ctrl-Z and comes back, and how it redraws for a new terminal size.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/dialogue.h"
#include "support/month_facts.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

const char* const heading = "Hier kann man sich einen Monatskalender ohne Feiertage erstellen.";

std::string screen_text(const pty_session& s) {
  std::string t;
  for (int row = 1; row <= s.opt.rows; ++row) t += line(s, row) + "\n";
  return t;
}

bool raw_mode(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// Terminal output with control bytes spelt out, for failure messages.
std::string visible_bytes(const std::string& out) {
  std::string r;
  for (unsigned char c : out) {
    if (c == 0x1B) {
      r += "\\e";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// The parameters of the last SGR sequence (ESC [ ... m) in out; "none" when
// there is none.
std::string last_sgr(const std::string& out) {
  std::string last = "none";
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) ||
                                out[end] == ';' || out[end] == ':')) {
      ++end;
    }
    if (end < out.size() && out[end] == 'm') last = out.substr(at + 2, end - at - 2);
  }
  return last;
}

// The program gave the terminal back in what it wrote from `from` on: a
// colour reset and the cursor shown, and nothing after them that sets a
// colour or hides the cursor again.
::testing::AssertionResult terminal_given_back(const pty_session& s, std::size_t from) {
  const std::string tail = s.output().substr(std::min(from, s.output().size()));
  const std::size_t shown = tail.rfind("\x1b[?25h");
  const std::size_t hidden = tail.rfind("\x1b[?25l");
  const std::string sgr = last_sgr(tail);
  if (shown != std::string::npos && (hidden == std::string::npos || hidden < shown) &&
      (sgr == "0" || sgr.empty())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "last SGR \"" << sgr << "\"; written since: \"" << visible_bytes(tail) << "\"";
}

// The twelve files of 2024 with 90 dashes each, every one whole.
::testing::AssertionResult twelve_whole_files(const pty_session& s) {
  std::set<std::string> expected;
  for (int m = 1; m <= 12; ++m) expected.insert(month_file_name(m, "24"));
  if (files_beside(s) != expected) {
    auto failure = ::testing::AssertionFailure() << "files:";
    for (const auto& name : files_beside(s)) failure << " " << name;
    return failure;
  }
  for (int m = 1; m <= 12; ++m) {
    const std::uintmax_t want = month_file_size(90, begins_on_monday(2024, m));
    const std::uintmax_t size = fs::file_size(s.dir / month_file_name(m, "24"));
    if (size != want) {
      return ::testing::AssertionFailure()
             << month_file_name(m, "24") << ": " << size << " bytes, expected " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

enum class wait_point { separator, separator_digit, year, esc };

const char* const wait_point_name[] = {"AtSeparator", "AfterOneDigit", "AtYear", "AtEscWait"};

void PrintTo(wait_point at, std::ostream* os) { *os << wait_point_name[static_cast<int>(at)]; }

class SignalsE2EFatal : public ::testing::TestWithParam<std::tuple<int, wait_point>> {};

// A fatal signal at each point where the program waits for a key: it ends by
// that very signal, with the terminal's modes as they were, colours reset,
// the cursor shown where it stood, and no month file left cut off.
TEST_P(SignalsE2EFatal, EndsBySignalWithTerminalGivenBack) {
  const auto [sig, at] = GetParam();
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  if (at == wait_point::separator_digit) {
    s.type("9");
    ASSERT_TRUE(with_screen(s.wait_text(21, 68, "9"), s, "separator echo"));
  }
  if (at == wait_point::year || at == wait_point::esc) {
    ASSERT_TRUE(at_year_prompt(s, "90"));
  }
  if (at == wait_point::esc) {
    ASSERT_TRUE(at_esc_prompt(s, "2024"));
  }

  const std::string screen = screen_text(s);
  const screen_pos cursor = s.cursor();
  const std::size_t mark = s.output().size();
  ASSERT_TRUE(s.send_signal(sig));
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
  ASSERT_TRUE(WIFSIGNALED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_EQ(WTERMSIG(s.wait_status()), sig);
  EXPECT_TRUE(modes_restored(s));
  EXPECT_TRUE(terminal_given_back(s, mark));
  EXPECT_EQ(screen_text(s), screen);
  EXPECT_EQ(s.cursor(), cursor) << s.dump();
  if (at == wait_point::esc) {
    EXPECT_TRUE(twelve_whole_files(s));
  } else {
    EXPECT_TRUE(files_beside(s).empty());
  }
}

std::string fatal_case_name(const ::testing::TestParamInfo<std::tuple<int, wait_point>>& info) {
  const auto [sig, at] = info.param;
  const char* abbrev = sigabbrev_np(sig);
  return std::string("SIG") + (abbrev ? abbrev : "UNKNOWN") + "_" +
         wait_point_name[static_cast<int>(at)];
}

INSTANTIATE_TEST_SUITE_P(SignalsE2E, SignalsE2EFatal,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP),
                                            ::testing::Values(wait_point::separator,
                                                              wait_point::separator_digit,
                                                              wait_point::year, wait_point::esc)),
                         fatal_case_name);

// Every other signal whose default action ends a process ends the program
// the same way, the terminal given back first.
INSTANTIATE_TEST_SUITE_P(SignalsE2EOther, SignalsE2EFatal,
                         ::testing::Combine(::testing::Values(SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                                              SIGVTALRM, SIGPROF, SIGXCPU),
                                            ::testing::Values(wait_point::separator_digit)),
                         fatal_case_name);

// A file size limit (the shell's `ulimit -f`) smaller than a month file: the
// write fails as on a full disk instead of ending the program, so the list
// ends with its message, the ESC prompt and the closing screen follow, no
// file is left behind and the terminal is given back as it was.
TEST(SignalsE2E, FileSizeLimitFailsTheWriteAndTheProgramGoesOn) {
  pty_options opt;
  opt.shell_command = "ulimit -f 2 && exec ./tepa.exe";  // 2 blocks of 512 bytes
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  s.type("2024\r");
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return screen_has(s, "Monats-Textdatei l\xC3\xA4\xC3\x9Ft sich nicht speichern!") &&
           screen_has(s, esc_prompt);
  }),
                          s, "no message of the failed write"));
  EXPECT_TRUE(files_beside(s).empty());
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_TRUE(modes_restored(s));
  EXPECT_TRUE(files_beside(s).empty());
}

// Standard output into a pipe whose reader has gone: the plain texts are
// lost, but the program runs its dialogue to the end and ends by itself.
TEST(SignalsE2E, ClosedOutputPipeDoesNotEndTheProgram) {
  pty_options opt;
  // `true` ends at once; the subshell tells the program's status on the
  // terminal.
  opt.shell_command = "exec 3>&1; (./tepa.exe; echo \"status $?\" >&3) | true";
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  EXPECT_TRUE(twelve_whole_files(s));
  s.type("\x1b");
  EXPECT_TRUE(with_screen(s.wait_for([&] { return screen_has(s, "status 0"); }), s,
                          "the program did not end by itself"));
}

// Ctrl-Z from the keyboard stops the program with the terminal given back;
// SIGCONT brings raw mode and the whole screen back, and the dialogue goes
// on to the end. A second Ctrl-Z does the same again: the stop does not
// leave Ctrl-Z to the system, which would stop the program with the
// terminal still raw.
TEST(SignalsE2E, CtrlZStopsAndContinueRedraws) {
  pty_options opt;
  opt.job_control = true;
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  // The program leads the terminal's session and is its foreground group, so
  // the terminal's Ctrl-Z goes to it.
  EXPECT_EQ(tcgetsid(s.master), s.pid);
  EXPECT_EQ(tcgetpgrp(s.master), s.pid);
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("Ctrl-Z number " + std::to_string(round));
    const std::size_t mark = s.output().size();
    s.type("\x1a");
    ASSERT_TRUE(with_screen(s.wait_stopped(), s, "program did not stop on Ctrl-Z"));
    ASSERT_TRUE(WIFSTOPPED(s.stop_status()));
    EXPECT_EQ(WSTOPSIG(s.stop_status()), SIGTSTP);
    s.drain();
    EXPECT_TRUE(modes_restored(s));
    EXPECT_FALSE(raw_mode(s.modes_now())) << describe(s.modes_now());
    EXPECT_TRUE(terminal_given_back(s, mark));

    // Whatever shows after the continue, the program drew it then.
    s.clear_screen();
    ASSERT_TRUE(s.send_signal(SIGCONT));
    ASSERT_TRUE(with_screen(s.wait_for([&] {
      return line(s, 2) == heading && s.text(21).starts_with(separator_prompt) &&
             s.cursor() == screen_pos{21, 68};
    }),
                            s, "screen not redrawn after SIGCONT"));
    ASSERT_TRUE(s.wait_key_wait());
    EXPECT_FALSE(s.stopped());
    EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
    EXPECT_EQ(line(s, 18),
              "Die \xC3\xBC"
              "bliche Standard-L\xC3\xA4nge sind f\xC3\xBCr A4-L\xC3\xA4ngsformat 90 Striche.");
  }

  s.type("90");
  ASSERT_TRUE(with_screen(s.wait_text(21, 68, "90"), s, "separator echo"));
  ASSERT_TRUE(at_year_prompt(s, ""));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  EXPECT_TRUE(twelve_whole_files(s));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_TRUE(modes_restored(s));
}

// Stopped by SIGSTOP, which no program can catch, the terminal stays raw;
// whether someone then resets its modes (`stty sane`) or not, the continue
// takes raw mode again and redraws the whole screen, and at the end the
// modes the program found at its start come back, never the raw ones.
TEST(SignalsE2E, StoppedFromOutsideTakesTheTerminalAgainOnContinue) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "modes reset while stopped" : "modes left raw while stopped");
    pty_session s;
    const expected_screens e = screens_for(s, "");
    ASSERT_TRUE(at_separator_prompt(s));
    ASSERT_TRUE(s.send_signal(SIGSTOP));
    ASSERT_TRUE(with_screen(s.wait_stopped(), s, "program did not stop"));
    EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
    if (reset) {
      const termios sane = s.modes_before();
      ASSERT_EQ(tcsetattr(s.slave, TCSANOW, &sane), 0);
    }
    s.clear_screen();
    ASSERT_TRUE(s.send_signal(SIGCONT));
    ASSERT_TRUE(shows_model(s, e.at(0)));
    ASSERT_TRUE(s.wait_key_wait());
    EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
    s.type("\x1b");
    ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
    EXPECT_TRUE(WIFEXITED(s.wait_status())) << "wait status " << s.wait_status();
    EXPECT_TRUE(modes_restored(s));
  }
}

// Without a job-control parent the program's process group is orphaned and
// the system discards the stop: the program must not hang stopped, but keep
// raw mode, redraw and go on taking keys.
TEST(SignalsE2E, CtrlZInOrphanedGroupKeepsRunning) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  s.clear_screen();
  s.type("\x1a");
  ASSERT_TRUE(with_screen(s.wait_text(2, 1, heading), s, "screen not redrawn after Ctrl-Z"));
  ASSERT_TRUE(with_screen(s.wait_key_wait(), s, "the program does not wait for a key"));
  EXPECT_FALSE(s.stopped());
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
  ASSERT_TRUE(at_year_prompt(s, "90"));
  s.type("\x1b");
  EXPECT_TRUE(s.wait_exit());
}

// A fatal signal that comes while the program is already on its way out,
// drawing its last screen and giving the terminal back, still ends it by that
// signal. The terminal's output is held (as Ctrl-S holds it), so the
// program's last writes wait until the signal is there.
TEST(SignalsE2E, SignalDuringTheGiveBackStillEndsByIt) {
  pty_session s;
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  ASSERT_EQ(tcflow(s.slave, TCOOFF), 0);
  s.type("\x1b");
  ASSERT_TRUE(
      with_screen(s.wait_for([&] { return s.running() && process_of(s.pid).syscall == SYS_write; }),
                  s, "the last screen was not held"));
  ASSERT_TRUE(s.send_signal(SIGTERM));
  // Taken by the program's handler before its output goes on.
  ASSERT_TRUE(s.wait_for([&] { return !signal_pending(s.pid, SIGTERM); }));
  ASSERT_EQ(tcflow(s.slave, TCOON), 0);
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end"));
  ASSERT_TRUE(WIFSIGNALED(s.wait_status())) << "wait status " << s.wait_status();
  EXPECT_EQ(WTERMSIG(s.wait_status()), SIGTERM);
  EXPECT_TRUE(modes_restored(s));
  EXPECT_TRUE(twelve_whole_files(s));
}

// A resize redraws the view for the new size: a smaller terminal shows the
// part around the cursor, a larger one the whole screen at its top-left and
// blanks around it; none scrolls.
TEST(SignalsE2E, ResizeRedrawsTheViewForTheNewSize) {
  pty_session s;
  const expected_screens e = screens_for(s, "");
  ASSERT_TRUE(at_separator_prompt(s));
  const struct {
    int rows, cols;
    int top, left;  // the view around the cursor on row 21, column 68
  } sizes[] = {{20, 60, 1, 8}, {30, 100, 0, 0}, {24, 80, 0, 0}, {25, 80, 0, 0}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + " x " + std::to_string(z.rows));
    // Blanked first: whatever shows at the new size, the program drew it.
    s.clear_screen();
    ASSERT_TRUE(s.resize(z.rows, z.cols));
    EXPECT_TRUE(shows_model(s, e.at(0), z.top, z.left));
    EXPECT_EQ(s.scrolled_lines(), 0);
  }
  EXPECT_TRUE(s.running());
}

// An interactive bash on the terminal, with job control.
const char* const interactive_shell = "PS1='$ ' exec bash --norc --noprofile -i";

// Waits for the shell's first prompt.
::testing::AssertionResult shell_prompts(pty_session& s) {
  return with_screen(s.wait_for([&] { return s.output().find("$ ") != std::string::npos; }), s,
                     "no prompt");
}

// Types a command line into the shell and waits until the shell prompts
// again after it.
::testing::AssertionResult shell_does(pty_session& s, const std::string& command) {
  const std::size_t mark = s.output().size();
  s.type(command + "\r");
  const bool ok = s.wait_for([&] {
    const std::size_t echo = s.output().find(command, mark);
    return echo != std::string::npos &&
           s.output().find("$ ", echo + command.size()) != std::string::npos;
  });
  return with_screen(ok, s, "no prompt after " + command);
}

// A job-control shell's ways with a program it has stopped with Ctrl-Z:
// `kill %1` (SIGTERM, then SIGCONT) ends it at once by SIGTERM, so does `bg`
// and then `kill %1`; `fg` brings it back with the screen redrawn.
// In the background the program never touches the terminal, which would
// stop it again ("Stopped (tty output)"). How the program ended is read from
// its own process: bash tells "Terminated" only once it has reaped it, and
// under load it has been seen to reap it only at some later signal.
TEST(SignalsE2E, JobControlShellAfterCtrlZ) {
  const struct {
    const char* name;
    std::vector<std::string> commands;  // typed one after the other, each with Enter
    bool killed;                        // the last one ends the program by SIGTERM
  } cases[] = {
      {"kill", {"kill %1"}, true},
      {"bg then kill", {"bg", "kill %1"}, true},
      {"fg", {"fg"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pty_options opt;
    opt.shell_command = interactive_shell;
    pty_session s(opt);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(shell_prompts(s));
    const expected_screens e = screens_for(s, "");
    s.type("./tepa.exe\r");
    ASSERT_TRUE(shows_model(s, e.at(0)));
    ASSERT_TRUE(s.wait_key_wait());
    const pid_t program = s.program();
    ASSERT_GT(program, 0) << "the shell runs no tepa.exe";
    s.type("\x1a");
    ASSERT_TRUE(with_screen(
        s.wait_for([&] { return screen_has(s, "Stopped") && process_of(program).state == 'T'; }), s,
        "not stopped by Ctrl-Z"));

    // Blanked first: after `fg` whatever shows of the dialogue, the program
    // drew it then.
    s.clear_screen();
    const std::size_t mark = s.output().size();
    for (std::size_t k = 0; k + 1 < c.commands.size(); ++k) {
      ASSERT_TRUE(shell_does(s, c.commands[k]));
      // Continued in the background: it waits there, the terminal untouched.
      ASSERT_TRUE(with_screen(s.wait_background_look(), s, "not waiting in the background"));
    }
    s.type(c.commands.back() + "\r");
    if (c.killed) {
      // Ended, not yet reaped: its wait status. Reaped: the shell tells how.
      process_info st;
      ASSERT_TRUE(with_screen(s.wait_for([&] {
        st = process_of(program);
        return st.state == 0 || st.state == 'Z';
      }),
                              s, "the program did not end"));
      if (st.state == 'Z') {
        EXPECT_TRUE(WIFSIGNALED(st.wait_status)) << "wait status " << st.wait_status;
        EXPECT_EQ(WTERMSIG(st.wait_status), SIGTERM);
      }
      // The shell tells the end once it has reaped the job, at its next
      // prompt; each prompt it draws, every key read, gets a return for a
      // new prompt line, which gives it that moment. Under load bash has
      // been seen to miss the job's end altogether (it tells the job as
      // stopped once more and never reaps it): a job still unreaped after
      // a few fresh prompts has ended all the same, as its wait status
      // above shows, and what the shell makes of it is the shell's.
      std::size_t prodded_at = mark;
      int prods = 0;
      EXPECT_TRUE(with_screen(s.wait_for([&] {
        if (s.output().find("Terminated", mark) != std::string::npos) return true;
        if (s.unread_input() == 0 && s.output().find("$ ", prodded_at) != std::string::npos) {
          if (prods >= 5 && st.state == 'Z' && process_of(program).state == 'Z') return true;
          prodded_at = s.output().size();
          s.type("\r");
          ++prods;
        }
        return false;
      }),
                              s, "the shell did not tell the end"));
      EXPECT_EQ(s.output().find("tty output", mark), std::string::npos);
    } else {
      ASSERT_TRUE(shows_model(s, e.at(0)));
      s.type("\x1b");
      ASSERT_TRUE(with_screen(s.wait_for([&] { return screen_has(s, "$ "); }), s,
                              "no prompt after the program"));
    }
    // A shell that still counts the job as stopped answers the first `exit`
    // with "There are stopped jobs" and ends at the second.
    const std::size_t at_exit = s.output().size();
    s.type("exit\r");
    bool again = false;
    EXPECT_TRUE(with_screen(s.wait_for([&] {
      if (!again && s.output().find("stopped jobs", at_exit) != std::string::npos) {
        s.type("exit\r");
        again = true;
      }
      return s.ended;
    }),
                            s, "the shell did not end"));
  }
}

// Started in the background with its keys from a pipe: it reads them and
// runs to its end there, writing every month file, without a byte to the
// terminal or a change of its modes (with `stty tostop` either would stop
// it: "Stopped (tty output)").
TEST(SignalsE2E, BackgroundJobWithPipedKeysRunsToItsEnd) {
  pty_options opt;
  opt.shell_command = interactive_shell;
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(shell_prompts(s));
  const termios before = s.modes_now();
  ASSERT_TRUE(shell_does(s, "set -b; stty tostop"));
  ASSERT_TRUE(shell_does(s, "printf '90\\r2024\\r\\033' | ./tepa.exe &"));
  ASSERT_TRUE(with_screen(s.wait_for([&] { return screen_has(s, "Done"); }), s,
                          "the job did not end well"));
  EXPECT_FALSE(screen_has(s, "Stopped")) << s.dump();
  EXPECT_TRUE(twelve_whole_files(s));
  EXPECT_EQ(s.modes_now().c_lflag & ~static_cast<tcflag_t>(TOSTOP), before.c_lflag);
  s.type("exit\r");
  EXPECT_TRUE(s.wait_exit());
}

// Started in the background with its keys from the terminal: it neither
// reads them (that would stop it) nor touches the terminal, and waits only
// for the foreground, without spinning, also while typed keys wait unread
// for the foreground job. `fg` gives it the terminal: raw mode, the screen,
// the dialogue.
TEST(SignalsE2E, BackgroundJobWaitsForTheForegroundQuietly) {
  pty_options opt;
  opt.shell_command = interactive_shell;
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(shell_prompts(s));
  const expected_screens e = screens_for(s, "");
  ASSERT_TRUE(shell_does(s, "stty tostop"));
  const std::size_t mark = s.output().size();
  s.type("./tepa.exe & sleep 600\r");
  ASSERT_TRUE(with_screen(s.wait_background_look(), s, "not waiting in the background"));
  const pid_t program = s.program();
  // Keys for the foreground job, which does not read them.
  s.type("xyz\r");
  ASSERT_TRUE(s.wait_for([&] { return s.unread_input() > 0; }));
  // Waiting, not stopped, at each of a hundred looks: with `stty tostop` a
  // write to the terminal from the background would have stopped it, as
  // would a change of its modes or a read. Between the first and the last
  // it woke no more than once in 20 ms (a wait that the unread keys ended
  // at once would wake it again and again) and spent no more than a tenth
  // of the time on the processor (as a loop that never sleeps would); a
  // loaded machine only lowers both.
  const auto first_look = std::chrono::steady_clock::now();
  const process_info before = process_of(program);
  const long sleeps_before = sleeps_of(program);
  ASSERT_GE(sleeps_before, 0);
  for (int look = 0; look < 100; ++look) {
    s.pump_for(10);
    const char state = process_of(program).state;
    ASSERT_TRUE(state == 'S' || state == 'R') << "look " << look << ": state " << state;
  }
  const long waited_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - first_look)
                                               .count());
  const process_info now = process_of(program);
  EXPECT_LE(sleeps_of(program) - sleeps_before, waited_ms / 20) << "in " << waited_ms << " ms";
  EXPECT_LE((now.cpu_ticks - before.cpu_ticks) * 1000 / sysconf(_SC_CLK_TCK), waited_ms / 10)
      << "CPU time in " << waited_ms << " ms of waiting, ms";

  // Ctrl-C ends the sleep, whose keys go with it, then the program comes
  // to the foreground.
  s.type("\x03");
  ASSERT_TRUE(with_screen(s.wait_for([&] {
    return process_of(program).state == 'S' && s.output().find("$ ", mark) != std::string::npos;
  }),
                          s, "no prompt after the sleep"));
  EXPECT_FALSE(screen_has(s, "Stopped")) << s.dump();
  s.clear_screen();
  s.type("fg\r");
  ASSERT_TRUE(shows_model(s, e.at(0)));
  ASSERT_TRUE(s.wait_key_wait());
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_for([&] { return process_of(program).state == 0; }), s,
                          "the program did not end on ESC"));
  s.type("exit\r");
  EXPECT_TRUE(s.wait_exit());
}

// A hangup that the program's parent set to be ignored (nohup, `trap ''
// HUP`) stays ignored: the program goes on to its end.
TEST(SignalsE2E, HangupIgnoredByTheParentStaysIgnored) {
  pty_options opt;
  opt.shell_command = "trap '' HUP; exec ./tepa.exe";
  pty_session s(opt);
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(s.send_signal(SIGHUP));
  ASSERT_TRUE(with_screen(s.wait_key_wait(), s, "the program does not wait for a key"));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024"));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0)
      << "wait status " << s.wait_status();
  EXPECT_TRUE(twelve_whole_files(s));
}

// Started in a session of its own (setsid) with its standard streams on a
// terminal that is not its controlling one: there is no terminal to draw
// on, but the keys are read (in raw mode), the texts written, and the
// program runs to its end instead of waiting for a foreground that never
// comes.
TEST(SignalsE2E, WithoutAControllingTerminalTheDialogueStillRuns) {
  pty_options opt;
  opt.shell_command = "exec setsid -w ./tepa.exe";
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(with_screen(s.wait_key_wait(), s, "the program does not wait for a key"));
  EXPECT_TRUE(raw_mode(s.modes_now())) << describe(s.modes_now());
  s.type("90\r2024\r");
  // The list's heading, which long paths wrapping on the terminal may
  // have scrolled out of sight by now.
  ASSERT_TRUE(with_screen(
      s.wait_for([&] { return s.output().find("Text-Monats-Files:") != std::string::npos; }), s,
      "no list"));
  ASSERT_TRUE(s.wait_key_wait());
  EXPECT_TRUE(twelve_whole_files(s));
  s.type("\x1b");
  ASSERT_TRUE(with_screen(s.wait_exit(), s, "program did not end on ESC"));
  EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0)
      << "wait status " << s.wait_status();
  EXPECT_TRUE(modes_restored(s));
}

}  // namespace
