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

// Fills `jahre` and `wochen_tage`; the first thing the program does.
void tabellen_fuellen();

// Weekday of ges_jahr/ges_monat/ges_tag, left in `i`; also sets `j`, `zeile`,
// `mon_kennzahl` and `schluessel_zahl`. The year's row is searched for only
// when ges_jahr is not the year of the last search.
void ta();

// Number of days of month x; February reads ges_jahr.
int end(int x);
