/*
 * Turns the command line's words into settings and a verdict, and builds the German help, usage
 * and version texts. The reader stops at the first word that settles the answer, while the help is
 * put together from the other two texts, so a change there shows in it too.
 */
#include "pdf/options.h"

#include <algorithm>

#include "host/command_words.h"

// The project's version, given by the build.
#ifndef OHNE_PDF_VERSION
#error "the build defines OHNE_PDF_VERSION"
#endif

options_answer read_options(const std::vector<std::string>& args, char host_mark,
                            pdf_options& options, std::string& unknown) {
  bool in_options = true;
  for (const std::string& arg : args) {
    // After "--" the word is made an operand without being read, so {"--kw", "--", "--quer"} sets
    // week_numbers and gives a file named "--quer".
    const command_word word =
        in_options ? read_command_word(arg, host_mark) : command_word{word_kind::operand, {}};
    const std::string& o = word.option;
    if (word.kind == word_kind::operand) {
      options.files.push_back(arg);
    } else if (word.kind == word_kind::end_of_options) {
      in_options = false;
    } else if (o == "--help" || o == "-h" || o == "/?") {
      // The first deciding word wins, and what earlier words set stays in `options`: after "--quer
      // --help", landscape is true.
      return options_answer::help;
    } else if (o == "--version") {
      return options_answer::version;
    } else if (o == "--quer") {
      options.landscape = true;
    } else if (o == "--jahr") {
      options.year = true;
    } else if (o == "--schlicht") {
      options.plain = true;
    } else if (o == "--kw") {
      options.week_numbers = true;
    } else {
      unknown = arg;
      return options_answer::unknown;
    }
  }
  return options_answer::run;
}

// The literals are joined at compile time, so OHNE_PDF_VERSION must itself be a quoted string.
std::string pdf_version_text() { return "tepa-pdf " OHNE_PDF_VERSION " (Monatskalender als PDF)"; }

std::string usage_line() {
  return "Aufruf: tepa-pdf [--quer] [--jahr] [--schlicht] [--kw] [--] [DATEI...]";
}

std::vector<std::string> pdf_help_text(char host_mark) {
  std::vector<std::string> text = {
      pdf_version_text(),
      "Setzt Monatsdateien (MM_JJ.txt) als PDF zum Drucken auf A4.",
      "",
      usage_line(),
      "",
      "Ohne DATEI nimmt es jede Monatsdatei dieses Ordners, für einen Ordner",
      "jede Monatsdatei darin. Neben jeder Datei X.txt entsteht X.pdf, zwei",
      "Seiten je Monat zum Aneinanderkleben.",
      "",
      "  --quer      Querformat: drei Seiten je Monat",
      "  --jahr      je Jahr eine Datei Kalender_JJ.pdf mit seinen zwölf Monaten",
      "              (nur ein ganzes Jahr: fehlt ein Monat, entsteht sie nicht)",
      "  --schlicht  ohne Schnittmarken und Seitenangaben",
      "  --kw        die Kalenderwoche neben jedem Montag",
      "  --          was folgt, ist eine Datei, auch mit - am Anfang",
      "  --help, -h  diese Hilfe",
      "  --version   die Version",
  };
  // The host's forms, after the options' list, each option that has one.
  if (host_mark != 0) {
    // As a string, so that + joins text: with '/' the lines read "/?" and "/quer, /jahr,
    // /schlicht, /kw".
    const std::string m(1, host_mark);
    text.push_back("  " + m + "?          diese Hilfe");
    text.push_back("  " + m + "quer, " + m + "jahr, " + m + "schlicht, " + m +
                   "kw wie --quer, --jahr, --schlicht, --kw");
  }
  // Added here, not in the list above, so that the printing advice stays last, after the host's
  // forms.
  text.insert(text.end(), {"", "In Originalgröße (100 %) und einseitig drucken; die Blätter an den",
                           "grauen Marken schneiden und aneinanderkleben."});
  return text;
}
