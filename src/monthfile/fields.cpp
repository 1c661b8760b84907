#include "monthfile/fields.h"

#include <cstring>

#include "ohne/globals.h"

const char ja[] = "KALENDER FUER DAS JAHR ";
const char mon[] = " UND DEN MONAT  ";
const char lf[] = "\r\n";

namespace {

// The month titles, each a nine-character field padded with blanks.
const char mo111[20] = "JANUAR   ";
const char mo112[20] = "FEBRUAR  ";
const char mo113[20] = "MAERZ    ";
const char mo114[20] = "APRIL    ";
const char mo115[20] = "MAI      ";
const char mo116[20] = "JUNI     ";
const char mo117[20] = "JULI     ";
const char mo118[20] = "AUGUST   ";
const char mo119[20] = "SEPTEMBER";
const char mo1110[20] = "OKTOBER  ";
const char mo1111[20] = "NOVEMBER ";
const char mo1112[20] = "DEZEMBER ";
const char* const titles[12] = {mo111, mo112, mo113, mo114,  mo115,  mo116,
                                mo117, mo118, mo119, mo1110, mo1111, mo1112};

// Writes the two digits of v (0 to 99) to buf[0] and buf[1], with a leading
// zero below 10. Nothing is terminated.
void two_digits(char* buf, int v) {
  buf[0] = static_cast<char>(um(v / 10));
  buf[1] = static_cast<char>(um(v - 10 * (v / 10)));
}

// A four-digit year taken apart: its thousands digit, its hundreds digit,
// and the tens and units left over (0 to 99).
struct year_digits {
  int thousands;
  int hundreds;
  int rest;
};

// Returns the digits of the year x (1000 to 9999), found by integer division
// and subtraction as the month file's fields have always been built.
year_digits split_year(int x) {
  const int thousands = x / 1000;
  const int rest = x - 1000 * thousands;
  const int hundreds = rest / 100;
  return {thousands, hundreds, rest - 100 * hundreds};
}

}  // namespace

unsigned char um(int x) { return static_cast<unsigned char>('0' + x); }

void st(int x, int y) {
  two_digits(gv.c, y);
  gv.c[2] = '_';
  two_digits(gv.c + 3, split_year(x).rest);
  gv.c[5] = '\0';
}

void stt(int x, int y, int z) {
  two_digits(gv.c, z);
  gv.c[2] = '.';
  two_digits(gv.c + 3, y);
  gv.c[5] = '.';
  two_digits(gv.c + 6, split_year(x).rest);
  std::memcpy(gv.c + 8, "   ", 3);
  gv.c[11] = '\0';
}

void st3(int x, int y) {
  const year_digits t = split_year(x);
  gv.jah[0] = static_cast<char>(um(t.thousands));
  gv.jah[1] = static_cast<char>(um(t.hundreds));
  two_digits(gv.jah + 2, t.rest);
  gv.jah[4] = '\0';
  std::memcpy(gv.mona, titles[y - 1], sizeof gv.mona);
}
