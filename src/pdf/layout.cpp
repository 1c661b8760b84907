#include "pdf/layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pdf/times_roman.h"

namespace {

// 1 cm in thousandths of a point, rounded.
constexpr int zentimeter(double cm) { return static_cast<int>(cm / 2.54 * 72000 + 0.5); }

// The width of each code at the page's size; beside it the same with a tab
// wider than the text, for the test whether a line fits as it is.
struct breiten {
  int b[256];
  int ohne_tab[256];
  int schmalste = 0, breiteste = 0;  // of the characters other than a tab
  int groesse = 0, platz = 0;        // what they were made for
  breiten() = default;
  breiten(const seitenmass& m, int platz_) : groesse(m.schriftgroesse), platz(platz_) {
    for (int c = 0; c < 256; c++) {
      b[c] = times_breite(static_cast<unsigned char>(c)) * m.schriftgroesse;
      ohne_tab[c] = b[c];
      if (b[c] > 0 && (schmalste == 0 || b[c] < schmalste)) schmalste = b[c];
      breiteste = std::max(breiteste, b[c]);
    }
    ohne_tab[static_cast<unsigned char>('\t')] = platz + 1;
  }
  // Made again only when the size or the text width changes, not for each
  // file.
  static const breiten& fuer(const seitenmass& m, int platz) {
    static thread_local breiten zuletzt;
    if (zuletzt.groesse != m.schriftgroesse || zuletzt.platz != platz) zuletzt = breiten(m, platz);
    return zuletzt;
  }
  int operator()(char c) const { return b[static_cast<unsigned char>(c)]; }
};

// How many of the at most n characters of s from `ab` are c; eight at a
// time while they are.
std::size_t gleiche(std::string_view s, std::size_t ab, char c, std::size_t n) {
  n = std::min(n, s.size() - ab);
  const std::uint64_t muster = 0x0101010101010101u * static_cast<unsigned char>(c);
  std::size_t k = 0;
  for (std::uint64_t w; k + 8 <= n; k += 8) {
    std::memcpy(&w, s.data() + ab + k, 8);
    if (w != muster) break;
  }
  while (k < n && s[ab + k] == c) k++;
  return k;
}

// Whether the line has no tab and fits in `platz` as it is, blanks and all.
bool passt(std::string_view s, const breiten& breite, int platz) {
  const auto ohne_tab = [&] { return std::memchr(s.data(), '\t', s.size()) == nullptr; };
  // No wider than the widest characters would be, or longer than the
  // narrowest fill: that settles it.
  if (s.size() <= static_cast<std::size_t>(platz / breite.breiteste))
    return s.empty() || ohne_tab();
  if (s.size() > static_cast<std::size_t>(platz / breite.schmalste)) return false;
  // A run of one character in front (a separator line) at once, then the
  // rest one by one.
  const std::size_t gleich = 1 + gleiche(s, 1, s[0], s.size());
  int x = static_cast<int>(gleich) * breite.ohne_tab[static_cast<unsigned char>(s[0])];
  for (std::size_t i = gleich; i < s.size(); i++)
    x += breite.ohne_tab[static_cast<unsigned char>(s[i])];
  return x <= platz;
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

void setzen(const std::vector<std::string_view>& zeilen, const seitenmass& m,
            druckzeilen& gesetzt) {
  const int platz = textbreite(m);
  const breiten& breite = breiten::fuer(m, platz);
  gesetzt.stuecke.clear();
  gesetzt.ende.clear();
  const auto setze = [&](const std::string_view s) {
    std::size_t anfang = 0;  // where the printed line being filled starts in s
    int x = 0;               // how wide it is so far
    // The run being gathered: its first character, where that stands, and
    // one past its last character other than a blank.
    bool offen = false;
    std::size_t start = 0, letztes = 0;
    int start_x = 0;
    // After the last blank or tab that follows a word of the line, and the
    // end of that word; 0 when there is none (blanks in front of the first
    // word are no place to break).
    std::size_t umbruch = 0, umbruch_letztes = 0;
    bool wort = false;
    const auto lauf = [&](std::size_t bis) {
      gesetzt.stuecke.push_back({m.rand_seite + start_x, s.substr(start, bis - start)});
      offen = false;
    };
    for (std::size_t i = 0; i < s.size(); i++) {
      const char c = s[i];
      if (c == '\t' || c == ' ') {
        if (c == '\t') {
          if (offen) lauf(letztes);
          x = (x / m.tabstopp + 1) * m.tabstopp;
        } else {
          x += breite(c);
        }
        if (wort) {
          umbruch = i + 1;
          umbruch_letztes = letztes;
        }
        continue;
      }
      const int b = breite(c);
      // Twice at most: the word carried over from the last blank, with this
      // character after it, may still not fit (a short first word, a wide
      // character); then it stands on a line of its own and this character
      // begins the next.
      while (x + b > platz && i > anfang) {
        // The word from the last blank on goes to the next line, or, with
        // no blank, what does not fit.
        const bool am_wort = umbruch > anfang;
        const std::size_t bis = am_wort ? umbruch : i;
        if (offen && start < bis) lauf(am_wort ? umbruch_letztes : letztes);
        gesetzt.ende.push_back(gesetzt.stuecke.size());
        anfang = bis;
        umbruch = 0;
        x = 0;
        offen = wort = bis < i;
        start = bis;
        start_x = 0;
        for (std::size_t k = bis; k < i; k++) x += breite(s[k]);
      }
      if (!offen) {
        offen = true;
        start = i;
        start_x = x;
      }
      x += b;
      // A run of this one character (a separator line) at once, as far as
      // it fits; then the rest of the word, as long as it fits.
      if (i + 1 < s.size() && s[i + 1] == c && platz - x >= b) {
        const std::size_t bis =
            i + 1 + gleiche(s, i + 1, c, static_cast<std::size_t>((platz - x) / b));
        x += static_cast<int>(bis - i - 1) * b;
        i = bis - 1;
      }
      while (i + 1 < s.size() && s[i + 1] != ' ' && s[i + 1] != '\t' &&
             x + breite(s[i + 1]) <= platz) {
        i++;
        x += breite(s[i]);
      }
      letztes = i + 1;
      wort = true;
    }
    if (offen) lauf(letztes);
    gesetzt.ende.push_back(gesetzt.stuecke.size());
  };
  // The last two lines that did not fit as they were, and where their
  // printed lines begin and how many there are: a long line equal to one of
  // them (the separator line after each day) is set as that one was, its
  // runs in its own text.
  struct vorige_zeile {
    std::string_view text;
    std::size_t erste = 0, anzahl = 0;
  } vorige[2];
  for (std::size_t z = 0; z < zeilen.size(); z++) {
    const std::string_view s = zeilen[z];
    const std::size_t erste = gesetzt.ende.size();
    // A line that fits as it is, the common case, is one run from its first
    // to its last character other than a blank, quicker set than looked up.
    const bool einfach = passt(s, breite, platz);
    const vorige_zeile* gleich = nullptr;
    if (!einfach)
      for (const vorige_zeile& v : vorige)
        if (v.anzahl > 0 && v.text.size() == s.size() && v.text == s) gleich = &v;
    if (einfach) {
      const std::size_t von = s.find_first_not_of(' ');
      if (von != std::string_view::npos) {
        const std::size_t bis = s.find_last_not_of(' ') + 1;
        gesetzt.stuecke.push_back(
            {m.rand_seite + static_cast<int>(von) * breite(' '), s.substr(von, bis - von)});
      }
      gesetzt.ende.push_back(gesetzt.stuecke.size());
    } else if (gleich == nullptr) {
      setze(s);
    } else {
      const std::size_t von = gleich->erste == 0 ? 0 : gesetzt.ende[gleich->erste - 1];
      const std::size_t bis = gesetzt.ende[gleich->erste + gleich->anzahl - 1];
      gesetzt.stuecke.reserve(gesetzt.stuecke.size() + (bis - von));
      for (std::size_t k = 0; k < gleich->anzahl; k++) {
        const std::size_t a = k == 0 ? von : gesetzt.ende[gleich->erste + k - 1];
        for (std::size_t r = a; r < gesetzt.ende[gleich->erste + k]; r++) {
          const stueck& alt = gesetzt.stuecke[r];
          gesetzt.stuecke.push_back(
              {alt.x, s.substr(static_cast<std::size_t>(alt.text.data() - gleich->text.data()),
                               alt.text.size())});
        }
        gesetzt.ende.push_back(gesetzt.stuecke.size());
      }
    }
    if (!einfach) vorige[z % 2] = {s, erste, gesetzt.ende.size() - erste};
  }
}
