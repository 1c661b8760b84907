// The text fields of a month file, written by position into fixed buffers.
#pragma once

#include <cstdint>

extern const char ja[];   // "KALENDER FUER DAS JAHR " (23 characters)
extern const char mon[];  // " UND DEN MONAT  " (16 characters)
extern const char lf[];   // line end of the month files, CR LF

// Returns the character of the decimal digit x (0 to 9).
unsigned char um(int x);
// Writes the name stem MM_YY of year x (1000 to 9999) and month y (1 to 12)
// into `c`, ended by a NUL at c[5]; e.g. "03_24" for March 2024.
void st(int x, int y);
// Writes the date field of year x, month y and day z into `c`: DD.MM.YY and
// three blanks, 11 characters ended by a NUL at c[11].
void stt(int x, int y, int z);
// Writes the four digits of the year x into `jah` (NUL at jah[4]) and copies
// the nine-character title of month y (1 to 12) into `mona`.
void st3(int x, int y);
