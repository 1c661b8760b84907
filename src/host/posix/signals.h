// The signals the terminal acts on. The handlers only record a signal and wake
// a waiting poll(); the terminal takes the records in its main flow and acts
// there (restore and end, suspend, redraw).
#pragma once

// Installs the handlers: SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other
// signal whose default ends the process (SIGUSR1, SIGALRM, SIGXCPU, ...) end
// the program, SIGTSTP suspends it, SIGCONT and SIGWINCH ask for a redraw.
// The handler each of them had is kept for signals_restore(); a signal found
// ignored stays ignored and is not taken. SIGPIPE and SIGXFSZ are not
// touched: the program ignores them from its start (write_setup.h). Calling
// it again before signals_restore() changes nothing.
void signals_install();
// Puts back the handler each signal had when signals_install() took it, so
// that from here on every signal acts as it did before the terminal was
// taken (an ending signal at its default ends the process by itself). What
// was recorded meanwhile stays recorded. signals_install() may take the
// signals again afterwards.
void signals_restore();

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

// Ends the process by the signal's default action, whatever handler it has,
// so the exit status tells it. Does not return.
[[noreturn]] void signals_reraise(int sig);
// Stops the process the way SIGTSTP's default action does; returns when it is
// continued, with the handler SIGTSTP had before.
void signals_stop();
