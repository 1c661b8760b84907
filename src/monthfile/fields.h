// The text fields of a month file, written by position into fixed buffers.
#pragma once

#include <cstdint>

extern const char ja[];   // "KALENDER FUER DAS JAHR " (23 characters)
extern const char mon[];  // " UND DEN MONAT  " (16 characters)
extern const char lf[];   // line end of the month files, CR LF

// Character of the decimal digit x (0 to 9).
unsigned char um(int x);
// Name stem MM_YY of year x, month y, into `c`.
void st(int x, int y);
// Date field DD.MM.YY and three blanks of year x, month y, day z, into `c`.
void stt(int x, int y, int z);
// The four year digits of x into `jah`, the title of month y into `mona`.
void st3(int x, int y);
