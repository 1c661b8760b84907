#include "ohne/ohne.h"

#include "calendar/calendar.h"
#include "monthfile/month_file.h"
#include "ohne/globals.h"
#include "screen/console.h"
#include "screen/screens.h"

namespace {

constexpr int esc = 27;

// Makes the twelve month files of ges_jahr and lists them; a file that cannot
// be made ends the loop, and the files made before it stay.
void monats_schleife(dos_view& dos) {
  liste_kopf();
  for (gv.ges_monat1 = 1; gv.ges_monat1 <= 12; gv.ges_monat1++) {
    if (!monats_datei(gv.ges_monat1, dos)) {
      speicher_fehler();
      break;
    }
    liste_zeile(gv.g.c_str());
  }
  liste_ende();
}

}  // namespace

void ohne_main(dos_view& dos) {
  tabellen_fuellen();

  einleitung();
  cscanf_int(gv.ges_zeile);

  jahr_maske();
  cscanf_int(gv.ges_jahr);
  jahr_maske_ende();

  if (gv.ges_jahr < 1901) {
    jahr_fehler_unten();
  } else if (gv.ges_jahr > 2050) {
    jahr_fehler_oben();
  } else {
    monats_schleife(dos);
  }

  esc_frage();
  // Every key but ESC is passed over; at the end of input nothing more comes.
  for (;;) {
    int taste = getch();
    if (taste == esc || taste < 0) break;
  }

  schluss_maske();
}
