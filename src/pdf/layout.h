// How the lines of a month file stand on the pages: A4 in Times-Roman 14 pt
// with single spacing, 2.5 cm margins left and right and 2 cm top and
// bottom, a tab stop every 1.25 cm, and long lines wrapped at the right
// margin as a word processor wraps them. Lengths are in thousandths of a
// point (1/72 inch), so that both hosts compute the same numbers.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

struct seitenmass {
  int breite;  // of the page
  int hoehe;
  int rand_seite;   // left and right
  int rand_oben;    // top and bottom
  int zeilenhoehe;  // from one baseline to the next
  int oberlaenge;   // from the top of a line down to its baseline
  int tabstopp;     // the distance of the tab stops
  int schriftgroesse;
};

// A4 upright or, with `quer`, on its side.
seitenmass a4(bool quer);

// The width the text may take, and how many lines fit on a page.
int textbreite(const seitenmass& m);
int zeilen_je_seite(const seitenmass& m);
// The baseline of the page's line k (from 0), from the bottom of the page.
int grundlinie(const seitenmass& m, int k);

// A run of text without blanks at either end, and where it starts, from the
// left edge of the page; the text lies in the line it was set from.
struct stueck {
  int x;
  std::string_view text;
};

// The lines as printed, one after the other: the runs of every line in one
// row, and where each line's runs end. The room serves the next file again.
struct druckzeilen {
  std::vector<stueck> stuecke;
  std::vector<std::size_t> ende;  // line k's runs end before stuecke[ende[k]]

  std::size_t size() const { return ende.size(); }
  bool empty() const { return ende.empty(); }
  // The runs of line k, none when it is empty.
  std::span<const stueck> operator[](std::size_t k) const {
    const std::size_t von = k == 0 ? 0 : ende[k - 1];
    return std::span<const stueck>(stuecke).subspan(von, ende[k] - von);
  }
};

// The lines as printed, in order, into `gesetzt`: a line wider than the text
// width becomes several, broken after the last blank or tab before the word
// that does not fit, or, with none in the line, before the first character
// that does not fit. Blanks never break a line: at the margin they hang
// beyond it. The lines are WinAnsiEncoding text as zeilen_winansi gives it.
void setzen(const std::vector<std::string_view>& zeilen, const seitenmass& m, druckzeilen& gesetzt);
