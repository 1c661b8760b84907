// The signals the terminal acts on. The handlers only record a signal and wake
// a waiting poll(); the terminal takes the records in its main flow and acts
// there (restore and end, suspend, redraw).
#pragma once

// Installs the handlers: SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other
// signal whose default ends the process (SIGUSR1, SIGALRM, SIGXCPU, ...) end
// the program, SIGTSTP suspends it, SIGCONT and SIGWINCH ask for a redraw. A
// signal found ignored stays ignored. SIGPIPE and SIGXFSZ are ignored, so that
// a closed output pipe or a file size limit is a write error and not the end
// of the program.
void signals_install();
// Ends the session's hold on the signals: from now on each one acts as its
// default action would (an ending signal ends the process by itself), until
// signals_install() takes them again.
void signals_close();

// A descriptor that turns readable when a signal has been recorded, for
// poll(); -1 before signals_install().
int signals_wake_fd();
// Empties the wake descriptor.
void signals_drain();

// The ending signal received, 0 when none. It stays recorded.
int signals_fatal();
// Whether Ctrl-Z (SIGTSTP) came since the last call.
bool signals_take_suspend();
// Whether the process was continued (SIGCONT) since the last call.
bool signals_take_resume();
// Whether the terminal's size changed (SIGWINCH) since the last call.
bool signals_take_resize();

// Ends the process by the signal's default action, so the exit status tells
// it.
[[noreturn]] void signals_reraise(int sig);
// Stops the process the way SIGTSTP's default action does; returns when it is
// continued.
void signals_stop();
