// The screens of the dialogue: where each text stands and in which colours,
// and the explanation, printing advice and signature around the dialogue.
// Each function sets up one screen between two steps of the driver; none of
// them reads a key or can fail.
#pragma once

#include <string_view>

// Clears the screen as found at start, draws the yellow heading band with
// its light-red " ohne Feiertage ", then, in the text area from row 2, the
// explanation with its worked example and the separator prompt. Leaves the
// cursor on row 21, column 68 and light red set for the echo of the
// separator length.
void intro_screen();

// Clears the whole screen to light grey and prints the year prompt on rows 3
// and 4. Leaves the cursor on row 4, column 41 and light red set for the
// echo of the year.
void year_screen();
// Clears the whole screen to light grey once the year is read.
void year_screen_end();

// Clears the whole screen to light grey and prints the message that years
// begin at 1901 (too early) or end at 2050 (too late) on row 3.
void year_too_early_screen();
void year_too_late_screen();

// Clears the screen and prints the heading of the file list on row 1.
void list_heading();
// Prints one line of the file list: a line end, a blank and the path of the
// month file just made.
void list_line(const char* path);
// Clears the list away and prints, on row 8, that a month file cannot be
// saved.
void save_failure();
// Prints " entstanden!" behind the last line, then the printing advice.
// After a month file that could not be saved, `failure` (code page 437)
// names it and the cause on the row below, a blank in column 1; the advice
// then starts a row lower.
void list_end(std::string_view failure = {});

// Prints the prompt for the ESC key on a line of its own.
void show_esc_prompt();

// Clears the screen and prints the signature on rows 11 and 12 from column
// 17; the cursor ends on row 15, column 1, where the shell goes on.
void closing_screen();
