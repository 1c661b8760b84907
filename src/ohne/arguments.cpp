#include "ohne/arguments.h"

#include "host/text_out.h"

// The project's version, given by the build.
#ifndef OHNE_VERSION
#error "OHNE_VERSION must name the project's version"
#endif

program_request read_arguments(int argc, const char* const* argv, std::string_view help_switch) {
  for (int k = 1; k < argc; k++) {
    const std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h" || (!help_switch.empty() && arg == help_switch)) {
      return program_request::help;
    }
    if (arg == "--version") return program_request::version;
  }
  return program_request::dialogue;
}

std::string help_text(std::string_view help_switch) {
  std::string text = "tepa.exe " OHNE_VERSION
                     ": Monatskalender ohne Feiertage\n"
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
                     "\n"
                     "Exit-Status:\n"
                     "  0  alle zwölf Monatsdateien sind geschrieben\n"
                     "  1  eine Monatsdatei ließ sich nicht speichern\n"
                     "  2  das Jahr wurde abgelehnt oder keines gelesen\n"
                     "  3  ein Fehler, auf den das Programm keine Antwort hat (zu wenig\n"
                     "     Speicher etwa)\n"
                     "\n";
  // The switches that ask for the help, in a column as wide as --version's.
  std::string asks = "--help, -h";
  if (!help_switch.empty()) (asks += ", ") += help_switch;
  asks.resize(16, ' ');
  text += "  " + asks + "diese Hilfe\n";
  text += "  --version       die Version\n";
  return text;
}

std::string version_text() { return "tepa.exe " OHNE_VERSION " (Monatskalender ohne Feiertage)\n"; }

int answer_request(program_request request, std::string_view help_switch) {
  const std::string text =
      request == program_request::version ? version_text() : help_text(help_switch);
  return write_text_out(text) ? 0 : 1;
}
