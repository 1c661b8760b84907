// Runs the built program on a pseudo-terminal of a chosen size and reads back
// what it draws through a terminal emulator, as a user at a terminal sees it.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct pty_options {
  int cols = 80;
  int rows = 25;
  bool no_color = false;  // NO_COLOR=1 in the program's environment
  // TERM in the program's environment; nullptr: no TERM at all.
  const char* term = "xterm-256color";
  // When set, started as /bin/sh -c <shell_command> instead of ./tepa.exe.
  std::string shell_command;
  // When set, the program's process group is kept from being orphaned, as a
  // job-control shell keeps its jobs, so that SIGTSTP (Ctrl-Z) can stop it.
  // Without it the system discards SIGTSTP's stop: the program's parent, this
  // test, is outside the program's session.
  bool job_control = false;
  // When set, the program lies in a folder below the fresh directory, named
  // so that the folder's DOS path has this many characters.
  int dos_path_length = 0;
  // The size the pseudo-terminal reports to the program, when it is not the
  // emulator's (0 x 0: a terminal that does not tell its size).
  int reported_rows = -1;
  int reported_cols = -1;
  // When set, the program's standard output is this descriptor of the test
  // (a pipe's or a socket's end) instead of the terminal.
  int stdout_fd = -1;
  // When set, tepa.exe is not this build's program but run by another
  // (wine): its key wait cannot be seen in /proc, and a prompt counts as
  // reached once the terminal shows it.
  bool foreign_program = false;
};

// What a process does, from /proc: its state ('R' running, 'S' sleeping,
// 'T' stopped, 'Z' ended and not yet reaped; 0 when it is gone), its wait
// status once it has ended, the CPU time it has used, and the system call
// it sleeps in (-1 when none can be told) with that call's first arguments.
struct process_info {
  char state = 0;
  int wait_status = 0;
  long cpu_ticks = 0;  // user and system time, in clock ticks
  long syscall = -1;
  unsigned long args[3] = {};
};
process_info process_of(pid_t pid);
// How often the process (or a thread, by its id) has gone to sleep: its
// voluntary context switches, one for each wait that waited. A wait with a
// time limit never ends before its time, so a loaded machine only lowers
// the count; a wait that keeps ending early raises it. -1 when it cannot be
// read.
long sleeps_of(pid_t pid);
// Whether `sig`, or any signal, is sent to the process and not yet taken by
// it.
bool signal_pending(pid_t pid, int sig);
bool any_signal_pending(pid_t pid);
// The first child of a process, or -1.
pid_t first_child(pid_t parent);

// Rows and columns count from 1, as on the DOS screen.
struct screen_pos {
  int row = 0;
  int col = 0;
  bool operator==(const screen_pos&) const = default;
};

// Colour value of a cell that is not one of the 256 indexed colours.
constexpr int colour_default = -1;
constexpr int colour_rgb = -2;

// One run of the program. The constructor makes a fresh directory under
// $TMPDIR (/tmp when that is unset) holding a copy of the program as
// tepa.exe; start() runs it there, so the month files land beside it. The
// destructor kills and reaps the program if it is still running and removes
// the directory.
struct pty_session {
  explicit pty_session(pty_options opt = {});
  ~pty_session();
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Starts the program as session leader with the pty as its controlling
  // terminal and its standard streams.
  bool start();

  // Writes key bytes to the terminal, as typing would.
  void type(std::string_view bytes);
  // Presses a key on the emulator's keyboard: it sends what the terminal's
  // modes (the keypad's, for one) make of it.
  void press(VTermKey key);
  // Sends a signal to the program's process.
  bool send_signal(int sig);
  // Sets the terminal's size, as a terminal window's resize does: the
  // emulator takes the new size and the program's foreground group gets
  // SIGWINCH. Lines the emulator itself drops when it shrinks do not count as
  // scrolled.
  bool resize(int rows, int cols);
  // Blanks the emulator's screen, so that only what the program draws from
  // now on shows.
  void clear_screen();

  // Feeds the program's output to the emulator until ready() holds, or until
  // timeout_ms. Returns ready() as it stands at the end. The deadlines are
  // generous: a loaded machine may be slow, and a state that holds is taken
  // at once. It ends early when nothing more can come: the program has ended
  // and all it wrote is read, or it is idle().
  bool wait_for(const std::function<bool()>& ready, int timeout_ms = default_timeout_ms);
  // Waits until the glyphs of `row` from column `col` on begin with `text`.
  bool wait_text(int row, int col, std::string_view text, int timeout_ms = default_timeout_ms);
  // Waits until the program has ended, then reads all it wrote.
  bool wait_exit(int timeout_ms = default_timeout_ms);
  // Waits until the program has stopped (SIGTSTP and the like).
  bool wait_stopped(int timeout_ms = default_timeout_ms);
  // Waits until the program has read every byte typed and sleeps waiting
  // for the next key without limit, then reads all it wrote before: the
  // screen it waits on is whole. False when it never comes to that.
  bool wait_key_wait(int timeout_ms = default_timeout_ms);
  // Whether the program can draw nothing more by itself: it sleeps waiting
  // without limit for a key from this terminal, every byte typed read and no
  // signal on its way to it; all it wrote is then read. Never for a foreign
  // program.
  bool idle();
  // Waits until the program sleeps waiting only for a signal or for the
  // foreground, not reading its input (in the background).
  bool wait_background_look(int timeout_ms = default_timeout_ms);
  // Feeds the program's output to the emulator for ms milliseconds.
  void pump_for(int ms);
  // Reads what the program has written so far, without waiting.
  void drain();

  static constexpr int default_timeout_ms = 30000;

  // The process that runs tepa.exe: the started one, or the first below it
  // (in a shell's pipeline or job) whose command is tepa.exe; -1 when none.
  pid_t program() const;
  // Bytes typed that the program has not read yet.
  int unread_input() const;

  // UTF-8 glyphs of row `row` from column `from` to column `to` (0: the last);
  // an empty cell reads as a blank.
  std::string text(int row, int from = 1, int to = 0) const;
  // The whole screen, one line per row, for failure messages.
  std::string dump() const;
  // Indexed colour of a cell (0-15 for the ANSI colours), or colour_default,
  // colour_rgb.
  int fg(int row, int col) const;
  int bg(int row, int col) const;
  screen_pos cursor() const;
  // Lines pushed off the top of the screen by scrolling the whole screen.
  int scrolled_lines() const { return pushed_lines; }

  bool running();
  int wait_status() const { return status; }
  // Stopped now, as the last wait status told; stop_status() is that status.
  bool stopped() const { return is_stopped; }
  int stop_status() const { return last_stop; }
  // Every byte the program has written to the terminal so far.
  const std::string& output() const { return raw_output; }
  // Terminal modes before the program started, and as they are now.
  termios modes_before() const { return before; }
  termios modes_now() const;

  std::filesystem::path dir;
  std::filesystem::path root;  // the fresh directory; dir or above it

  // Internal state.
  pty_options opt;
  pid_t pid = -1;
  int master = -1;
  int slave = -1;  // kept open so the modes can be read after the program ends
  bool ended = false;
  int status = 0;
  bool is_stopped = false;
  int last_stop = 0;
  std::string raw_output;
  termios before{};
  std::string terminal_name;  // the slave's device path
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int pushed_lines = 0;

  // Reads what is there within ms milliseconds; false when nothing came.
  bool pump_once(int ms);
  void reap();
};
