#include "screen/screens.h"

#include <string>

#include "screen/console.h"

// Screen texts are in code page 437: \x81 is u umlaut, \x84 a umlaut,
// \x94 o umlaut, \xE1 sharp s.

namespace {

constexpr int gelb = 14;
constexpr int hellrot = 12;
constexpr int hellgrau = 7;
constexpr int schwarz = 0;

// A light-grey screen of the whole size, cleared, for plain output.
void graue_seite() {
  textcolor(hellgrau);
  window(1, 1, 80, 25);
  clrscr();
}

}  // namespace

void einleitung() {
  clrscr();
  textcolor(gelb);
  textbackground(schwarz);
  window(1, 1, 80, 2);
  clrscr();
  cprintf("\r\nHier kann man sich einen Monatskalender");
  textcolor(hellrot);
  cprintf(" ohne Feiertage ");
  textcolor(gelb);
  cprintf("erstellen.");

  // The text area starts on row 2 without clearing, so the heading stays.
  textcolor(hellgrau);
  window(1, 2, 80, 25);
  cprintf("\r\n\nF\x81r jeden Monat entseht ein \"txt\"-Textfile, welches man");
  cprintf("\r\nmittels der Programme \"normaler\"-Editor oder WORD ausdrucken kann.");
  cprintf("\r\n\nDie einzelnen Tage werden immer durch eine Strich-Zeile getrennt.");
  cprintf("  \r\nBeispiel: ");
  cprintf("  \r\n1.1.12 SONNTAG  ");
  cprintf("  \r\n----------------------- ");
  cprintf("  \r\n----------------------- Nach einer Woche kommen 2 Strichzeilen.");
  cprintf("  \r\n2.1.12 MONTAG   ");
  cprintf("  \r\n----------------------- ");
  cprintf("  \r\n3.1.12 DIENSTAG ");
  cprintf("  \r\n----------------------- ");

  cprintf("\r\n\nHier kann man jetzt die");
  textcolor(hellrot);
  cprintf(" Strich-Zeichen-L\x84nge");
  textcolor(hellgrau);
  cprintf(" w\x84hlen.");
  cprintf(
      "  \r\nDie \x81"
      "bliche Standard-L\x84nge sind f\x81r A4-L\x84ngsformat 90 Striche.\r\n");

  cprintf("\r\n\nHier ");
  textcolor(hellrot);
  cprintf("Strich-L\x84ngen-Anzahl");
  textcolor(hellgrau);
  cprintf(" eingeben und dann mit RETURN \"starten\" : ");
  textcolor(hellrot);
}

void jahr_maske() {
  graue_seite();
  dos::printf("\r\n\nGeben Sie das Jahr ganzzahlig (4-stellig) ein ");
  dos::printf("  \r\nund starten die Berechnung mit RETURN : ");
  textcolor(hellrot);
}

void jahr_maske_ende() { graue_seite(); }

void jahr_fehler_unten() {
  graue_seite();
  dos::printf("\n\n Es kann nur ab der Jahreszahl 1901 berechnet werden!\r\n\n\n");
}

void jahr_fehler_oben() {
  graue_seite();
  dos::printf("\n\n Es kann nur bis zur Jahreszahl 2050 berechnet werden!\r\n\n\n");
}

void liste_kopf() {
  clrscr();
  dos::printf(" Es sind folgende Text-Monats-Files:");
}

void liste_zeile(const char* pfad) {
  std::string zeile = "\r\n ";
  zeile += pfad;
  dos::printf(zeile);
}

void speicher_fehler() {
  clrscr();
  dos::printf("\r\n\r\n\r\n\r\n\r\n\r\n\r\n Monats-Textdatei l\x84\xe1t sich nicht speichern!");
}

void liste_ende() {
  dos::printf(" entstanden!");
  dos::printf("\r\n\n Diese Files kann man jeweils einzeln ausdrucken !\r\n");
  dos::printf("\r\n Es macht sich gut mit einem normalen Text-Editor oder dem Programm WORD.");
  dos::printf("\r\n Die Einstellungen sind dann wie folgt:");
  dos::printf(
      "\r\n TIMES NEW ROMAN als Schriftart // f\x81r Schriftgr\x94\xe1"
      "e 14");
  dos::printf(
      "\r\n Ausdruck im L\x84ngsformat A4! ->Quer geht auch. Strich-Zeichen-L\x84nge beachten<-");
  dos::printf("\r\n Die Seiten oben oder unten beschneiden.");
  dos::printf("\r\n Und dann die jeweils 2 Seiten l\x84ngs (quer) zusammenkleben.");
}

void esc_frage() { dos::printf("\r\n PROGRAMM BEENDEN MIT ESC-TASTE !"); }

void schluss_maske() {
  clrscr();
  // The signature: ten line feeds and 16 blanks put it on row 11 from column
  // 17; the second line follows on row 12, and three line feeds leave the
  // cursor on row 15 for the shell's prompt.
  dos::printf(
      "\n\n\n\n\n\n\n\n\n\n                Mit besten Gr\x81\xe1"
      "en, Stand Dezember 2026");
  dos::printf("                  \n                Geschrieben im Bergischen Land\n\n\n");
}
