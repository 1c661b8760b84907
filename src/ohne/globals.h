// The program-wide variables through which the driver, the calendar and the
// month-file production talk to each other. Every operation reads its inputs
// from here and leaves its results here, so a test can set up any situation
// and reset it with reset_globals().
#pragma once

#include <cstdint>
#include <string>

struct globals {
  // The dialogue and the month loop.
  int16_t ges_jahr = 0;    // current year
  int16_t ges_monat = 0;   // current month 1 to 12
  int16_t ges_tag = 0;     // current day
  int16_t ges_zeile = 0;   // separator length (dashes per separator line)
  int16_t ges_monat1 = 0;  // month loop counter
  int16_t sday = 0;        // length of the current month
  int16_t spalte = 0;      // line counter of the open month file
  int handle = -1;         // the DOS view's handle of the open month file, -1 when none

  // Row and column of the table fills and look-ups; after ta() `i` holds the
  // weekday index (0 Montag to 6 Sonntag).
  int16_t i = 0;
  int16_t j = 0;
  int16_t zahl = 0;  // running value while a table is filled

  // Key-number calendar: the tables filled at start-up and the values of the
  // last weekday look-up.
  int16_t jahre[28][6] = {};
  int16_t wochen_tage[7][7] = {};
  int16_t zeile = 0;
  int16_t mon_kennzahl = 0;
  int16_t schluessel_zahl = 0;

  // Month-file production. `p` is the program file's path as found by the
  // search, `g` the month file's path. The four path parts keep their full
  // length: a cut directory would name another place.
  std::string p;
  std::string g;
  std::string drive;
  std::string dire;
  std::string file;
  std::string ext;
  char c[80] = {};                // name stem, later the date field of the day written
  char jah[10] = {};              // the four year digits
  char mona[20] = {};             // the month title, nine characters
  unsigned char ptr = 0;          // low byte of the Sonntag comparison
  bool program_searched = false;  // the search for the program file has run
};

extern globals gv;

// Puts every program-wide variable back to its start value.
void reset_globals();
