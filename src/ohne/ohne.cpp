#include "ohne/ohne.h"

#include "calendar/calendar.h"
#include "monthfile/month_file.h"
#include "ohne/globals.h"
#include "screen/console.h"
#include "screen/screens.h"

namespace {

constexpr int esc = 27;

// Makes the twelve month files of ges_jahr and lists them; a file that cannot
// be made ends the loop, and the files made before it stay. False when the
// loop ended so.
bool monats_schleife(dos_view& dos) {
  bool alle = true;
  liste_kopf();
  for (gv.ges_monat1 = 1; gv.ges_monat1 <= 12; gv.ges_monat1++) {
    if (!monats_datei(gv.ges_monat1, dos)) {
      speicher_fehler();
      alle = false;
      break;
    }
    liste_zeile(gv.g.c_str());
  }
  liste_ende();
  return alle;
}

}  // namespace

ohne_status ohne_main(dos_view& dos) {
  tabellen_fuellen();

  einleitung();
  cscanf_int(gv.ges_zeile);

  jahr_maske();
  cscanf_int(gv.ges_jahr);
  jahr_maske_ende();

  ohne_status status = jahr_abgelehnt;
  if (gv.ges_jahr < 1901) {
    jahr_fehler_unten();
  } else if (gv.ges_jahr > 2050) {
    jahr_fehler_oben();
  } else {
    status = monats_schleife(dos) ? alle_geschrieben : nicht_gespeichert;
  }

  esc_frage();
  // Every key but ESC is passed over; at the end of input nothing more comes.
  for (;;) {
    int taste = getch();
    if (taste == esc || taste < 0) break;
  }

  schluss_maske();
  return status;
}
