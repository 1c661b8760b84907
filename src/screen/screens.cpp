#include "screen/screens.h"

#include <string>

#include "screen/console.h"

// Screen texts are in code page 437: \x81 is u umlaut, \x84 a umlaut,
// \x94 o umlaut, \xE1 sharp s.

namespace {

constexpr int yellow = 14;
constexpr int light_red = 12;
constexpr int light_grey = 7;
constexpr int black = 0;

// Makes the whole screen the window and clears it in light grey on the black
// background the introduction set, so that plain output, which keeps each
// cell's attribute, shows light grey on black; the cursor goes to row 1,
// column 1.
void plain_screen() {
  textcolor(light_grey);
  window(1, 1, 80, 25);
  clrscr();
}

}  // namespace

void intro_screen() {
  clrscr();
  textcolor(yellow);
  textbackground(black);
  window(1, 1, 80, 2);
  clrscr();
  cprintf("\r\nHier kann man sich einen Monatskalender");
  textcolor(light_red);
  cprintf(" ohne Feiertage ");
  textcolor(yellow);
  cprintf("erstellen.");

  // The text area starts on row 2 without clearing, so the heading stays.
  textcolor(light_grey);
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
  textcolor(light_red);
  cprintf(" Strich-Zeichen-L\x84nge");
  textcolor(light_grey);
  cprintf(" w\x84hlen.");
  cprintf(
      "  \r\nDie \x81"
      "bliche Standard-L\x84nge sind f\x81r A4-L\x84ngsformat 90 Striche.\r\n");

  cprintf("\r\n\nHier ");
  textcolor(light_red);
  cprintf("Strich-L\x84ngen-Anzahl");
  textcolor(light_grey);
  cprintf(" eingeben und dann mit RETURN \"starten\" : ");
  textcolor(light_red);
}

void year_screen() {
  plain_screen();
  dos::printf("\r\n\nGeben Sie das Jahr ganzzahlig (4-stellig) ein ");
  dos::printf("  \r\nund starten die Berechnung mit RETURN : ");
  textcolor(light_red);
}

void year_screen_end() { plain_screen(); }

void year_too_early_screen() {
  plain_screen();
  dos::printf("\n\n Es kann nur ab der Jahreszahl 1901 berechnet werden!\r\n\n\n");
}

void year_too_late_screen() {
  plain_screen();
  dos::printf("\n\n Es kann nur bis zur Jahreszahl 2050 berechnet werden!\r\n\n\n");
}

void list_heading() {
  clrscr();
  dos::printf(" Es sind folgende Text-Monats-Files:");
}

void list_line(const char* path) {
  std::string line = "\r\n ";
  line += path;
  dos::printf(line);
}

void save_failure() {
  clrscr();
  dos::printf("\r\n\r\n\r\n\r\n\r\n\r\n\r\n Monats-Textdatei l\x84\xe1t sich nicht speichern!");
}

void list_end(std::string_view failure) {
  dos::printf(" entstanden!");
  if (!failure.empty()) {
    std::string line = "\r\n ";
    line += failure;
    dos::printf(line);
  }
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

void show_esc_prompt() { dos::printf("\r\n PROGRAMM BEENDEN MIT ESC-TASTE !"); }

void closing_screen() {
  clrscr();
  // The signature: ten line feeds and 16 blanks put it on row 11 from column
  // 17; the second line follows on row 12, and three line feeds leave the
  // cursor on row 15 for the shell's prompt.
  dos::printf(
      "\n\n\n\n\n\n\n\n\n\n                Mit besten Gr\x81\xe1"
      "en, Stand Dezember 2026");
  dos::printf("                  \n                Geschrieben im Bergischen Land\n\n\n");
}
