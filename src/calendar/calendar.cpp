#include "calendar/calendar.h"

#include <cmath>

#include "ohne/globals.h"

// Each entry is the weekday of the first of the month, Sonntag counted as 0,
// for the years of one place in the 28-year cycle. Row r holds the years
// 1897 + r + 28k; rows 3, 7, 11, 15, 19, 23 and 27 are the leap years.
const int16_t monate[28][12] = {
    {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2}, {5, 1, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3},
    {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4}, {0, 3, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6},
    {2, 5, 5, 1, 3, 6, 1, 4, 0, 2, 5, 0}, {3, 6, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1},
    {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2}, {5, 1, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4},
    {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5}, {1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6},
    {2, 5, 5, 1, 3, 6, 1, 4, 0, 2, 5, 0}, {3, 6, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2},
    {5, 1, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3}, {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4},
    {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5}, {1, 4, 5, 1, 3, 6, 1, 4, 0, 2, 5, 0},
    {3, 6, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1}, {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2},
    {5, 1, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3}, {6, 2, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5},
    {1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6}, {2, 5, 5, 1, 3, 6, 1, 4, 0, 2, 5, 0},
    {3, 6, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1}, {4, 0, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3},
    {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4}, {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5},
    {1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6}, {2, 5, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1},
};

const char tag[7][15] = {
    " Montag     ", " Dienstag   ", " Mittwoch   ", " Donnerstag ",
    " Freitag    ", " Samstag    ", " Sonntag    ",
};

// `jahre`: column 0, rows 4 to 27, holds 1901 to 1924; columns 1 to 5 each
// hold a further run of 28 years, so year y stands in row (y - 1897) mod 28.
// `wochen_tage`: row r holds the key sums (month key + day) that fall on
// weekday r; key sum 1 is a Sonntag, 37 a Montag, and from 2 on they run in
// weeks of seven from Montag.
void fill_tables() {
  for (gv.i = 1; gv.i <= 24; gv.i++) gv.jahre[gv.i + 3][0] = static_cast<int16_t>(gv.i + 1900);
  for (gv.j = 1; gv.j <= 5; gv.j++) {
    gv.zahl = static_cast<int16_t>((gv.j - 1) * 28 + 1925);
    for (gv.i = 0; gv.i <= 27; gv.i++) gv.jahre[gv.i][gv.j] = gv.zahl++;
  }
  gv.wochen_tage[6][0] = 1;
  gv.wochen_tage[0][6] = 37;
  for (gv.j = 1; gv.j <= 5; gv.j++) {
    gv.zahl = static_cast<int16_t>((gv.j - 1) * 7 + 2);
    for (gv.i = 0; gv.i <= 6; gv.i++) gv.wochen_tage[gv.i][gv.j] = gv.zahl++;
  }
}

void ta() {
  // Year search: column 0 from row 4 down, then each further column from row
  // 0.
  gv.j = 0;
  gv.i = 4;
  while (gv.j < 6) {
    if (gv.jahre[gv.i][gv.j] == gv.ges_jahr) break;
    if (gv.i >= 27) {
      gv.i = 0;
      gv.j++;
    } else {
      gv.i++;
    }
  }
  gv.zeile = gv.i;
  gv.mon_kennzahl = monate[gv.zeile][gv.ges_monat - 1];
  gv.schluessel_zahl = static_cast<int16_t>(gv.mon_kennzahl + gv.ges_tag);

  // Weekday search: cell [6][0] first, then columns 1 to 6 from row 0 down.
  gv.j = 0;
  gv.i = 6;
  while (gv.j < 7) {
    if (gv.wochen_tage[gv.i][gv.j] == gv.schluessel_zahl) break;
    if (gv.i >= 6) {
      gv.i = 0;
      gv.j++;
    } else {
      gv.i++;
    }
  }
}

int end(int x) {
  if (x == 2) {
    // Every fourth year from 1900 on is a leap year; within 1901 to 2064 that
    // is the Gregorian rule. The quarter left over is 0, .25, .5 or .75.
    double f = gv.ges_jahr;
    double y = (f - 1900.0f) / 4.0f;
    double z = std::floor(y);
    return (y - z <= 0.1 || y - z >= 0.9) ? 29 : 28;
  }
  if (x == 4 || x == 6 || x == 9 || x == 11) return 30;
  return 31;
}
