#include "pdf/satz.h"

#include <cstddef>

#include "pdf/times_roman.h"

namespace {

// 1 cm in thousandths of a point, rounded.
constexpr int zentimeter(double cm) { return static_cast<int>(cm / 2.54 * 72000 + 0.5); }

int zeichenbreite(const seitenmass& m, char c) {
  return times_breite(static_cast<unsigned char>(c)) * m.schriftgroesse;
}

// The runs of s from `anfang` to `ende`: split at tabs, blanks at their ends
// left out (blanks in front move the run's start).
druckzeile stuecke(const seitenmass& m, const std::string& s, std::size_t anfang,
                   std::size_t ende) {
  druckzeile z;
  int x = 0;
  std::size_t start = anfang;    // the first character of the run being gathered
  int start_x = 0;               // and where it stands
  std::size_t letztes = anfang;  // one past the run's last non-blank character
  bool offen = false;
  for (std::size_t i = anfang; i < ende; i++) {
    const char c = s[i];
    if (c == '\t') {
      x = (x / m.tabstopp + 1) * m.tabstopp;
    } else if (c == ' ') {
      x += zeichenbreite(m, c);
    } else {
      if (!offen) {
        start = i;
        start_x = x;
        offen = true;
      }
      letztes = i + 1;
      x += zeichenbreite(m, c);
    }
    // A run ends at a tab or at the end of the line.
    if (offen && (c == '\t' || i + 1 == ende)) {
      z.push_back({m.rand_seite + start_x, s.substr(start, letztes - start)});
      offen = false;
    }
  }
  return z;
}

}  // namespace

seitenmass a4(bool quer) {
  seitenmass m{};
  m.breite = quer ? 841890 : 595280;
  m.hoehe = quer ? 595280 : 841890;
  m.rand_seite = zentimeter(2.5);
  m.rand_oben = zentimeter(2);
  m.schriftgroesse = 14;
  // Single spacing as word processors set this typeface: 1.15 times the
  // size from line to line, the first baseline 0.891 times the size below
  // the top of its line.
  m.zeilenhoehe = 16100;
  m.oberlaenge = 12474;
  m.tabstopp = zentimeter(1.25);
  return m;
}

int textbreite(const seitenmass& m) { return m.breite - 2 * m.rand_seite; }

int zeilen_je_seite(const seitenmass& m) { return (m.hoehe - 2 * m.rand_oben) / m.zeilenhoehe; }

int grundlinie(const seitenmass& m, int k) {
  return m.hoehe - m.rand_oben - m.oberlaenge - k * m.zeilenhoehe;
}

std::vector<druckzeile> setzen(const std::vector<std::string>& zeilen, const seitenmass& m) {
  const int platz = textbreite(m);
  std::vector<druckzeile> gesetzt;
  gesetzt.reserve(zeilen.size());
  for (const std::string& s : zeilen) {
    std::size_t anfang = 0;  // the start of the printed line being filled
    int x = 0;
    // After the last blank or tab that follows a character of it; 0 for
    // none (blanks in front of its first word are no place to break).
    std::size_t umbruch = 0;
    bool wort = false;  // it has a character other than a blank
    for (std::size_t i = 0; i < s.size(); i++) {
      const char c = s[i];
      if (c == '\t' || c == ' ') {
        x = c == '\t' ? (x / m.tabstopp + 1) * m.tabstopp : x + zeichenbreite(m, c);
        if (wort) umbruch = i + 1;
        continue;
      }
      const int b = zeichenbreite(m, c);
      if (x + b > platz && i > anfang) {
        // The word from the last blank on goes to the next line, or what
        // does not fit when the line has no blank.
        const std::size_t bis = umbruch > anfang ? umbruch : i;
        gesetzt.push_back(stuecke(m, s, anfang, bis));
        anfang = bis;
        umbruch = 0;
        wort = false;
        x = 0;
        for (std::size_t k = anfang; k < i; k++) x += zeichenbreite(m, s[k]);
      }
      x += b;
      wort = true;
    }
    gesetzt.push_back(stuecke(m, s, anfang, s.size()));
  }
  return gesetzt;
}
