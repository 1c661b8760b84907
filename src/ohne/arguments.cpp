/*
 * Sorts the command line into one request and answers each request that needs no dialogue.
 * read_arguments only classifies and prints nothing; the caller carries its result, and the
 * refused word, on to answer_request. That builds the matching text, passes it to the host's
 * output helpers and returns their status. Nothing is stored here between the calls.
 */
#include "ohne/arguments.h"

#include "host/command_words.h"
#include "host/standard_text.h"

// The project's version, given by the build.
#ifndef OHNE_VERSION
#error "OHNE_VERSION must name the project's version"
#endif

program_request read_arguments(int argc, const char* const* argv, char host_mark,
                               std::string& unknown) {
  // Starts behind the program name, so an argc of 0 or 1 goes straight to the dialogue. The first
  // option decides: "--version --help" gives the version.
  for (int k = 1; k < argc; k++) {
    const command_word word = read_command_word(argv[k], host_mark);
    if (word.kind == word_kind::end_of_options) break;
    if (word.kind != word_kind::option) continue;
    if (word.option == "--help" || word.option == "-h" || word.option == "/?")
      return program_request::help;
    if (word.option == "--version") return program_request::version;
    // Keeps the word as typed, not the form in word.option; on every other return `unknown` stays
    // untouched.
    unknown = argv[k];
    return program_request::unknown;
  }
  return program_request::dialogue;
}

std::string help_text(std::string_view help_switch) {
  // OHNE_VERSION has to be a string literal, because it is joined to its neighbours at compile
  // time.
  std::string text =
      "tepa.exe " OHNE_VERSION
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
      "tepa-pdf macht aus den Monatsdateien PDFs zum Drucken ohne Textverarbeitung.\n"
      "\n"
      "Exit-Status:\n"
      "  0  alle zwölf Monatsdateien sind geschrieben\n"
      "  1  eine Monatsdatei ließ sich nicht speichern\n"
      "  2  das Jahr wurde abgelehnt oder keines gelesen, oder eine Angabe\n"
      "     ist unbekannt\n"
      "  3  ein Fehler, auf den das Programm keine Antwort hat (zu wenig\n"
      "     Speicher etwa)\n"
      "\n";
  // The switches that ask for the help, in a column as wide as --version's.
  std::string asks = "--help, -h";
  if (!help_switch.empty()) (asks += ", ") += help_switch;
  // Pads "--help, -h" from 10 to 16 characters; a switch longer than 4 would be cut here.
  asks.resize(16, ' ');
  text += "  " + asks + "diese Hilfe\n";
  text += "  --version       die Version\n";
  return text;
}

std::string version_text() { return "tepa.exe " OHNE_VERSION " (Monatskalender ohne Feiertage)\n"; }

int answer_request(program_request request, std::string_view help_switch,
                   std::string_view unknown) {
  // Has to come first: below, whatever is not `version` gets the help.
  if (request == program_request::unknown) return refuse_option("tepa.exe", unknown);
  return answer_question(
      "tepa.exe", request == program_request::version ? version_text() : help_text(help_switch));
}
