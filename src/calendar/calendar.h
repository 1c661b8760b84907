// Weekday of a date and length of a month for the years 1901 to 2064, by the
// key-number method over the 28-year cycle of the calendar.
#pragma once

#include <cstdint>

// Month key numbers: row r is the place (year - 1897) mod 28 in the cycle,
// column m - 1 the weekday of the first of month m (Sonntag 0 ... Samstag 6).
extern const int16_t monate[28][12];

// The weekday fields in weekday-index order (0 Montag ... 6 Sonntag): twelve
// characters each, a leading blank, the name, trailing blanks.
extern const char tag[7][15];

// Fills the year table `jahre` and the key-sum table `wochen_tage`, using `i`,
// `j` and `zahl` as it goes; the first thing the program does. It cannot
// fail.
void fill_tables();

// Looks up the weekday of the date ges_jahr/ges_monat/ges_tag and leaves its
// index (0 Montag ... 6 Sonntag) in `i`; also sets `j`, `zeile`,
// `mon_kennzahl` and `schluessel_zahl`. A year the table lacks (outside 1901
// to 2064) gives row 0; a key sum outside 1 to 37 gives Montag.
void ta();

// Returns the number of days of month x (1 to 12); for February it reads
// ges_jahr. Any other x gives 31.
int end(int x);
