// The console shown on the controlling terminal (or the Windows console), and
// the keyboard read from standard input. Everything the host's terminal needs
// (raw mode, drawing, signals or Ctrl events, suspend and resize) stays behind
// these functions.
#pragma once

#include <cstddef>

#include "text/screen_image.h"

// Takes the terminal: puts standard input into raw mode when it is a
// terminal, finds the terminal to draw on (none: the model is kept and not
// shown), clears it and installs the handlers. `shown` is the model drawn at
// every wait and on every way out.
void terminal_start(const screen_image& shown);

// The attribute the screen starts in: light grey on black (7) on a
// terminal, whose own colours cannot be read back; in a Windows console the
// attribute under the cursor at start, blink cleared.
unsigned char terminal_start_attribute();

// Whether standard output is the console's terminal, so that plain output
// belongs in the screen model.
bool terminal_owns_stdout();

// Whether plain output, going to standard output, also belongs in the screen
// model: standard output is a pipe, a FIFO or a socket, whose reader may show
// it on the console's terminal. Before each key wait and at the end the pipe
// is let drain and the whole screen drawn over the reader's copy.
bool terminal_mirrors_stdout();

// Draws what changed in the model since the last draw.
void terminal_present();

// Draws the last screen and gives the terminal back: modes as found, colours
// reset, cursor shown where the model's cursor stands, and the handlers of
// signals or Ctrl events as found. An ending signal that came meanwhile then
// ends the program by that signal. Safe to call more than once.
void terminal_finish();

// Next DOS key byte from standard input, the screen drawn first: an extended
// key comes as 0 and then its scan code on the next call; -1 at end of input.
// While it waits it redraws on resize, suspends on Ctrl-Z and ends the
// program, the due screen drawn and the terminal restored, on Ctrl-C and the
// other ending signals. Keys are read no further ahead than the key being
// decoded needs; in the background the terminal is left alone until the
// program is in the foreground again.
int terminal_read_key();

// Plain output to a redirected standard output: LF as CR LF, CP437 as UTF-8.
void terminal_plain_out(const char* text, std::size_t n);
