#include "pdf/run.h"

#include <string_view>

#include "host/pdf_host.h"
#include "host/replace.h"
#include "pdf/layout.h"
#include "pdf/month_names.h"
#include "pdf/pdf_writer.h"
#include "pdf/winansi.h"

namespace {

// The title line: the first line with more than blanks, its words with one
// blank between them (as a reader's title bar shows it); the file's name
// when it has none.
std::string titel(const std::vector<std::string_view>& zeilen, const std::string& pfad) {
  const auto leer = [](char c) { return c == ' ' || c == '\t'; };
  for (const std::string_view z : zeilen) {
    std::string t;
    for (std::size_t i = 0; i < z.size();) {
      if (leer(z[i])) {
        i++;
        continue;
      }
      std::size_t ende = i;
      while (ende < z.size() && !leer(z[ende])) ende++;
      if (!t.empty()) t += ' ';
      t.append(z.data() + i, ende - i);
      i = ende;
    }
    if (!t.empty()) return t;
  }
  const std::size_t t = pfad.find_last_of(pfad_trenner());
  // The lines view the name's bytes: it stays while they are read.
  const std::string name = t == std::string::npos ? pfad : pfad.substr(t + 1);
  textzeilen z;
  zeilen_winansi(name, z);
  return z.zeilen.empty() ? std::string() : std::string(z.zeilen.front());
}

const char* grund(gelesen g) {
  switch (g) {
    case gelesen::fehlt:
      return "Datei nicht gefunden";
    case gelesen::ordner:
      return "ist ein Ordner, keine Datei";
    case gelesen::keine_datei:
      return "ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)";
    case gelesen::zu_gross:
      return "ist größer als 64 MB, keine Monatsdatei";
    default:
      return "läßt sich nicht lesen";
  }
}

// The room of a run, used again from one file to the next: the file's
// bytes, its lines, the lines as printed, and the PDF's bytes.
struct puffer {
  std::string inhalt;
  textzeilen zeilen;
  druckzeilen gesetzt;
  std::string pdf;
};

// One file; whether its PDF is in place.
bool umwandeln(const std::string& pfad, const seitenmass& m, puffer& b) {
  const std::string ziel = pdf_pfad(pfad, pfad_trenner());
  if (ziel.empty()) {
    meldung(pfad + ": ist schon ein PDF");
    return false;
  }
  if (const gelesen g = datei_lesen(pfad, b.inhalt); g != gelesen::ja) {
    meldung(pfad + ": " + grund(g));
    return false;
  }
  zeilen_winansi(b.inhalt, b.zeilen);
  setzen(b.zeilen.zeilen, m, b.gesetzt);
  const int seiten =
      pdf_datei(b.gesetzt, m, titel(b.zeilen.zeilen, pfad), b.pdf, b.zeilen.klammern);
  if (!replace_whole(host_replace(), ziel, b.pdf)) {
    meldung(ziel + ": läßt sich nicht speichern (eine ältere Datei bleibt, wie sie war)");
    return false;
  }
  ausgabe(ziel + ": " + std::to_string(seiten) + (seiten == 1 ? " Seite" : " Seiten"));
  return true;
}

}  // namespace

int tepa_pdf(const std::vector<std::string>& argumente) {
  bool quer = false;
  bool optionen = true;
  std::vector<std::string> dateien;
  for (const std::string& a : argumente) {
    if (optionen && a == "--") {
      optionen = false;
    } else if (optionen && a == "--quer") {
      quer = true;
    } else if (optionen && a.size() > 1 && a[0] == '-') {
      meldung("Unbekannte Angabe " + a + ". Aufruf: tepa-pdf [--quer] [DATEI...]");
      return 1;
    } else {
      dateien.push_back(a);
    }
  }
  if (dateien.empty()) {
    dateien = monatsdateien(namen_im_ordner());
    if (dateien.empty()) {
      meldung("Keine Monatsdatei (MM_JJ.txt) in diesem Ordner.");
      return 1;
    }
  }
  const seitenmass m = a4(quer);
  bool alle = true;
  puffer b;
  for (const std::string& d : dateien) alle = umwandeln(d, m, b) && alle;
  return alle ? 0 : 1;
}
