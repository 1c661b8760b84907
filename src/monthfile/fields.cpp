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
const char* const titel[12] = {mo111, mo112, mo113, mo114,  mo115,  mo116,
                               mo117, mo118, mo119, mo1110, mo1111, mo1112};

// Two digits of v (0 to 99) at buf[0] and buf[1], a leading zero below 10.
void zwei_stellen(char* buf, int v) {
  buf[0] = static_cast<char>(um(v / 10));
  buf[1] = static_cast<char>(um(v - 10 * (v / 10)));
}

// A four-digit year taken apart by integer division: thousands, hundreds,
// and the tens and units left over.
struct jahr_teile {
  int tausender;
  int hunderter;
  int rest;
};

jahr_teile zerlegen(int x) {
  const int tausender = x / 1000;
  const int rest = x - 1000 * tausender;
  const int hunderter = rest / 100;
  return {tausender, hunderter, rest - 100 * hunderter};
}

}  // namespace

unsigned char um(int x) { return static_cast<unsigned char>('0' + x); }

void st(int x, int y) {
  zwei_stellen(gv.c, y);
  gv.c[2] = '_';
  zwei_stellen(gv.c + 3, zerlegen(x).rest);
  gv.c[5] = '\0';
}

void stt(int x, int y, int z) {
  zwei_stellen(gv.c, z);
  gv.c[2] = '.';
  zwei_stellen(gv.c + 3, y);
  gv.c[5] = '.';
  zwei_stellen(gv.c + 6, zerlegen(x).rest);
  std::memcpy(gv.c + 8, "   ", 3);
  gv.c[11] = '\0';
}

void st3(int x, int y) {
  const jahr_teile t = zerlegen(x);
  gv.jah[0] = static_cast<char>(um(t.tausender));
  gv.jah[1] = static_cast<char>(um(t.hunderter));
  zwei_stellen(gv.jah + 2, t.rest);
  gv.jah[4] = '\0';
  std::memcpy(gv.mona, titel[y - 1], sizeof gv.mona);
}
