// tepa.exe --help as the user reads it, in full after its first line (which
// names the version): every word of what it says about the dialogue, where
// the files land and the exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "ohne/arguments.h"

namespace {

TEST(HelpText, TheWholeHelpAfterTheVersionLine) {
  const std::string text = help_text("");
  const std::size_t first_end = text.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string first = text.substr(0, first_end);
  EXPECT_EQ(first.rfind("tepa.exe ", 0), 0u) << first;
  EXPECT_TRUE(first.ends_with(": Monatskalender ohne Feiertage")) << first;
  EXPECT_EQ(text.substr(first_end + 1),
            "\n"
            "Aufruf: tepa.exe\n"
            "\n"
            "Das Programm nimmt keine weiteren Angaben: es fragt nach der Länge der\n"
            "Trennlinien (Anzahl der Striche, 90 passt für A4 hochkant) und nach dem\n"
            "Jahr von 1901 bis 2050, jeweils mit RETURN; ESC beendet es.\n"
            "\n"
            "Die zwölf Monatskalender des Jahres werden Textdateien MM_JJ.txt\n"
            "(01_24.txt ist der Januar 2024) neben der Programmdatei tepa.exe, wenn\n"
            "das Programm sie im Arbeitsordner oder über PATH findet, sonst im\n"
            "Arbeitsordner. Eine ältere Datei gleichen Namens wird ersetzt.\n"
            "tepa-pdf macht aus den Monatsdateien PDFs zum Drucken ohne Textverarbeitung.\n"
            "\n"
            "Exit-Status:\n"
            "  0  alle zwölf Monatsdateien sind geschrieben\n"
            "  1  eine Monatsdatei ließ sich nicht speichern\n"
            "  2  das Jahr wurde abgelehnt oder keines gelesen, oder eine Angabe\n"
            "     ist unbekannt\n"
            "  3  ein Fehler, auf den das Programm keine Antwort hat (zu wenig\n"
            "     Speicher etwa)\n"
            "\n"
            "  --help, -h      diese Hilfe\n"
            "  --version       die Version\n");
}

}  // namespace
