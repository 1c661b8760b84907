#include "pdf/options.h"

// The project's version, given by the build.
#ifndef OHNE_PDF_VERSION
#error "the build defines OHNE_PDF_VERSION"
#endif

options_answer read_options(const std::vector<std::string>& args, std::string_view help_switch,
                            pdf_options& options, std::string& unknown) {
  bool in_options = true;
  for (const std::string& arg : args) {
    if (!in_options) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      in_options = false;
    } else if (arg == "--help" || arg == "-h" || (!help_switch.empty() && arg == help_switch)) {
      return options_answer::help;
    } else if (arg == "--version") {
      return options_answer::version;
    } else if (arg == "--quer") {
      options.landscape = true;
    } else if (arg == "--jahr") {
      options.year = true;
    } else if (arg == "--schlicht") {
      options.plain = true;
    } else if (arg == "--kw") {
      options.week_numbers = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      unknown = arg;
      return options_answer::unknown;
    } else {
      options.files.push_back(arg);
    }
  }
  return options_answer::run;
}

std::string pdf_version_text() { return "tepa-pdf " OHNE_PDF_VERSION " (Monatskalender als PDF)"; }

std::string usage_line() {
  return "Aufruf: tepa-pdf [--quer] [--jahr] [--schlicht] [--] [DATEI...]";
}

std::vector<std::string> pdf_help_text() {
  return {
      pdf_version_text(),
      "Setzt Monatsdateien (MM_JJ.txt) als PDF zum Drucken auf A4.",
      "",
      usage_line(),
      "",
      "Ohne DATEI nimmt es jede Monatsdatei dieses Ordners. Neben jeder",
      "Datei X.txt entsteht X.pdf, zwei Seiten je Monat zum Aneinanderkleben.",
      "",
      "  --quer      Querformat: drei Seiten je Monat",
      "  --jahr      je Jahr eine Datei Kalender_JJ.pdf mit seinen Monaten",
      "  --schlicht  ohne Schnittmarken und Seitenangaben",
      "  --kw        die Kalenderwoche neben jedem Montag",
      "  --          was folgt, ist eine Datei, auch mit - am Anfang",
      "  --help, -h  diese Hilfe",
      "  --version   die Version",
      "",
      "In Originalgröße (100 %) und einseitig drucken; die Blätter an den",
      "grauen Marken schneiden und aneinanderkleben.",
  };
}
