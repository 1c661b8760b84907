// Steps of the dialogue on a pseudo-terminal, shared by the terminal tests:
// start and wait at each prompt, read rows back, compare terminal modes.
// Texts read back from the terminal are UTF-8.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <set>
#include <string>
#include <vector>

#include "screen/console.h"
#include "support/pty_session.h"

inline const char* const separator_prompt =
    "Hier Strich-L\xC3\xA4ngen-Anzahl eingeben und dann mit RETURN \"starten\" : ";
inline const char* const year_prompt = "und starten die Berechnung mit RETURN :";
inline const char* const esc_prompt = " PROGRAMM BEENDEN MIT ESC-TASTE !";

// A row's glyphs without the blanks at its end.
std::string line(const pty_session& s, int row);

// Success, or a failure naming `what` with a dump of the screen.
::testing::AssertionResult with_screen(bool ok, const pty_session& s, const std::string& what);

// Waits until the program waits for a key with all it drew read (for a
// program run by wine, whose wait cannot be seen, at once): the screen shown
// is the one it waits on, whole.
bool at_key_wait(pty_session& s);

// Each of the following waits until the terminal shows its prompt and the
// program waits there for a key.
// Starts the program and waits at the separator prompt (row 21, column 68).
::testing::AssertionResult at_separator_prompt(pty_session& s);
// Types the separator length and RETURN; waits at the year prompt (row 4,
// column 41).
::testing::AssertionResult at_year_prompt(pty_session& s, const std::string& length);
// Types the year and RETURN; waits until the ESC prompt stands on `row`:
// by default (0) on the row the screen model puts it for the session's
// folder, row 23 unless the list's paths are long enough to wrap.
::testing::AssertionResult at_esc_prompt(pty_session& s, const std::string& year, int row = 0);

// The names in the program's directory other than the program itself.
std::set<std::string> files_beside(const pty_session& s);

// Whether some row of the screen holds `text`.
bool screen_has(const pty_session& s, const std::string& text);

// The screens the program must show for the DOS keys `typed`, computed by
// running the dialogue in this process on the screen model, with the month
// files found beside the session's program (made nowhere; a directory of a
// month file's name in the session's folder fails to open, as it does
// there). `at(k)` is the model when the program waits for key k (0-based),
// `last` the model at the end. `dos_dir`, when given, is the folder as the
// program shows it (code page 437), where that is not the ASCII upper case
// of the session's folder.
struct expected_screens {
  std::vector<console_model> waits;
  console_model last;
  const console_model& at(std::size_t k) const { return waits.at(k); }
};
expected_screens screens_for(const pty_session& s, const std::string& typed,
                             const std::string& dos_dir = "");

// The glyphs of a model's row (counted from 1) in UTF-8, as a terminal that
// shows the model reads back.
std::string model_row(const console_model& m, int row);

// Waits until the terminal shows the model through the view whose top-left
// cell is the model's row top + 1, column left + 1: each cell's glyph and
// colours, the cursor on the model's cursor; blank beyond the 80 x 25 screen.
::testing::AssertionResult shows_model(pty_session& s, const console_model& m, int top = 0,
                                       int left = 0);

// The flag words of terminal modes, for failure messages.
std::string describe(const termios& t);

// The pty's modes now are those from before the program started.
::testing::AssertionResult modes_restored(const pty_session& s);
