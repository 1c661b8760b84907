// The PDF program's pure parts: the text as the font's encoding, the lines
// on the page, the file names, and the page count of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/month_names.h"
#include "pdf/pdf_writer.h"
#include "pdf/times_roman.h"
#include "pdf/winansi.h"

namespace {

// The file's lines as strings.
std::vector<std::string> zeilen_von(std::string_view datei) {
  textzeilen z;
  zeilen_winansi(datei, z);
  return {z.zeilen.begin(), z.zeilen.end()};
}

// The lines as printed, each with its runs; the runs point into `zeilen`.
std::vector<std::vector<stueck>> gesetzt_von(const std::vector<std::string>& zeilen,
                                             const seitenmass& m) {
  druckzeilen d;
  setzen(std::vector<std::string_view>(zeilen.begin(), zeilen.end()), m, d);
  std::vector<std::vector<stueck>> z;
  for (std::size_t k = 0; k < d.size(); k++) z.emplace_back(d[k].begin(), d[k].end());
  return z;
}

struct dekodier_fall {
  const char* name;
  std::string datei;
  std::vector<std::string> zeilen;
};

TEST(PdfText, BytesBecomeLinesOfTheFontsEncoding) {
  const std::vector<dekodier_fall> faelle = {
      {"crlf_lf_and_lone_cr_end_lines", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a_last_line_end_adds_no_line", "a\r\n\r\n", {"a", ""}},
      {"cr_cr_lf_is_two_line_ends", "a\r\r\nb", {"a", "", "b"}},
      {"empty_file_no_line", "", {}},
      {"blanks_kept", "  x  ", {"  x  "}},
      {"utf8_umlauts_and_euro",
       "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC",
       {"\xE4\xF6\xFC\xDF \x80"}},
      {"utf8_typographic_quotes_and_dash",
       "\xE2\x80\x9E\x61\xE2\x80\x9C \xE2\x80\x93",
       {"\x84\x61\x93 \x96"}},
      {"utf8_the_encoding_lacks", "\xE2\x86\x92 \xF0\x9F\x98\x80 \xD0\x96", {"? ? ?"}},
      {"windows1252_bytes", "M\xFCller \x80 \x84", {"M\xFCller \x80 \x84"}},
      {"a_broken_sequence_is_read_byte_by_byte", "\xC3\x28 \xE2\x82", {"\xC3( \xE2\x82"}},
      {"overlong_and_surrogate_are_no_utf8", "\xC0\xAF \xED\xA0\x80", {"\xC0\xAF \xED\xA0\x80"}},
      {"controls_and_empty_codes_are_blanks",
       "a\x01\x1B\x7F\x81\x9D"
       "b",
       {"a     b"}},
      {"utf8_c1_control_is_a_blank", "a\xC2\x85z", {"a z"}},
      {"tab_stays", "a\tb", {"a\tb"}},
      {"byte_order_mark_dropped", "\xEF\xBB\xBFx", {"x"}},
      {"nbsp_and_latin1", "\xC2\xA0\xC3\xA9", {"\xA0\xE9"}},
      {"plain_and_converted_lines_mixed",
       "a\r\n\xC3\xA4x\r\nb\tc\r\n\r\nM\xFC\x01\n-\xE2\x82\xAC-\r\nz",
       {"a", "\xE4x", "b\tc", "", "M\xFC ", "-\x80-", "z"}},
  };
  for (const auto& f : faelle) EXPECT_EQ(zeilen_von(f.datei), f.zeilen) << f.name;
}

TEST(PdfText, EveryEncodedCharacterHasAWidthAndBackAgain) {
  // What the decoding can give: each printable code has a glyph width, and
  // maps to one Unicode character that decodes to it again.
  for (int c = 0x20; c < 0x100; c++) {
    const char32_t u = winansi_unicode(static_cast<unsigned char>(c));
    if (u == 0xFFFD) continue;
    EXPECT_GT(times_breite(static_cast<unsigned char>(c)), 0) << c;
    std::string utf8;
    if (u < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
              static_cast<char>(0x80 | (u & 0x3F))};
    }
    if (u < 0x80) utf8 = std::string(1, static_cast<char>(u));
    EXPECT_EQ(zeilen_von(utf8), std::vector<std::string>{std::string(1, static_cast<char>(c))})
        << c;
  }
}

// The page in points, as the printing advice has it.
TEST(PdfSatz, A4WithItsMarginsHolds45LinesUprightAnd29OnItsSide) {
  const seitenmass hoch = a4(false), quer = a4(true);
  EXPECT_EQ(hoch.breite, 595280);
  EXPECT_EQ(hoch.hoehe, 841890);
  EXPECT_EQ(quer.breite, 841890);
  EXPECT_EQ(hoch.rand_seite, 70866);  // 2.5 cm
  EXPECT_EQ(hoch.rand_oben, 56693);   // 2 cm
  EXPECT_EQ(zeilen_je_seite(hoch), 45);
  EXPECT_EQ(zeilen_je_seite(quer), 29);
  for (const seitenmass& m : {hoch, quer}) {
    const int letzte = zeilen_je_seite(m) - 1;
    // The first line's top at the top margin, the last line's bottom (its
    // descent, a quarter of the size) above the bottom margin.
    EXPECT_EQ(grundlinie(m, 0) + m.oberlaenge, m.hoehe - m.rand_oben);
    EXPECT_GE(grundlinie(m, letzte) - m.schriftgroesse * 250, m.rand_oben);
    EXPECT_LT(grundlinie(m, letzte + 1) - m.schriftgroesse * 250, m.rand_oben);
  }
}

std::vector<std::size_t> laengen(const std::vector<std::vector<stueck>>& z) {
  std::vector<std::size_t> l;
  for (const std::vector<stueck>& d : z) {
    std::size_t n = 0;
    for (const stueck& s : d) n += s.text.size();
    l.push_back(n);
  }
  return l;
}

TEST(PdfSatz, SeparatorLinesWrapAtTheRightMargin) {
  struct fall {
    std::size_t striche;
    bool quer;
    std::vector<std::size_t> zeilen;
  };
  const std::vector<fall> faelle = {
      {0, false, {0}},
      {90, false, {90}},
      {97, false, {97}},
      {98, false, {97, 1}},
      {300, false, {97, 97, 97, 9}},
      {150, true, {150}},
      {151, true, {150, 1}},
      {300, true, {150, 150}},
  };
  for (const auto& f : faelle) {
    const seitenmass m = a4(f.quer);
    const std::vector<std::string> zeilen = {std::string(f.striche, '-')};
    const auto gesetzt = gesetzt_von(zeilen, m);
    EXPECT_EQ(laengen(gesetzt), f.zeilen) << f.striche << (f.quer ? " quer" : "");
    for (const std::vector<stueck>& d : gesetzt)
      for (const stueck& s : d) EXPECT_EQ(s.x, m.rand_seite);
  }
}

TEST(PdfSatz, ALineEqualToOneBeforeIsSetAsThatOneInItsOwnText) {
  const seitenmass m = a4(false);
  const std::string lang(300, '-'), tage = "  01.01.24    Montag\tx";
  const std::vector<std::string> zeilen = {lang, "x", lang, lang, tage, "", tage, ""};
  const std::vector<std::string_view> ansichten(zeilen.begin(), zeilen.end());
  druckzeilen d;
  setzen(ansichten, m, d);
  // 300 dashes wrap into 97, 97, 97 and 9; the day line has the runs
  // "01.01.24    Montag" and "x".
  const std::vector<std::size_t> soll = {97, 97, 97, 9, 1,  97, 97, 97, 9,
                                         97, 97, 97, 9, 19, 0,  19, 0};
  std::vector<std::size_t> ist;
  std::size_t zeile = 0, gedruckt = 0;
  for (std::size_t k = 0; k < d.size(); k++) {
    std::size_t n = 0;
    for (const stueck& s : d[k]) {
      n += s.text.size();
      // Inside the line it was set from.
      const std::string_view z = ansichten[zeile];
      EXPECT_TRUE(s.text.data() >= z.data() && s.text.data() + s.text.size() <= z.data() + z.size())
          << k;
    }
    ist.push_back(n);
    // Which line the next printed line belongs to: after the last of each.
    const std::size_t je_zeile = zeile == 1 ? 1 : (zeile < 4 ? 4 : 1);
    if (++gedruckt == je_zeile) {
      zeile++;
      gedruckt = 0;
    }
  }
  EXPECT_EQ(ist, soll);
  // The day line after the empty one as the first: the same places.
  ASSERT_EQ(d[13].size(), 2u);
  ASSERT_EQ(d[15].size(), 2u);
  for (std::size_t r = 0; r < 2; r++) {
    EXPECT_EQ(d[15][r].x, d[13][r].x);
    EXPECT_EQ(d[15][r].text, d[13][r].text);
  }
}

int breite(const std::string& s) {
  int b = 0;
  for (const char c : s) b += times_breite(static_cast<unsigned char>(c)) * 14;
  return b;
}

TEST(PdfSatz, ProseWrapsAfterTheLastBlankThatFits) {
  const seitenmass m = a4(false);
  std::string text;
  std::vector<std::string> woerter, luecken;
  for (int k = 0; k < 60; k++) {
    woerter.push_back(std::string(static_cast<std::size_t>(1 + k % 9), "Wamiz"[k % 5]));
    luecken.push_back(k % 7 == 3 ? "   " : " ");
    text += woerter.back() + luecken.back();
  }
  const std::vector<std::string> zeilen = {text};
  const auto gesetzt = gesetzt_von(zeilen, m);
  ASSERT_GT(gesetzt.size(), 2u);
  std::size_t wort = 0;
  for (std::size_t z = 0; z < gesetzt.size(); z++) {
    ASSERT_EQ(gesetzt[z].size(), 1u);
    const std::string zeile(gesetzt[z][0].text);
    EXPECT_EQ(gesetzt[z][0].x, m.rand_seite);
    EXPECT_LE(breite(zeile), textbreite(m)) << z;
    // The words in order, whole, with the blanks between them as they were.
    std::size_t pos = 0;
    while (pos < zeile.size()) {
      ASSERT_EQ(zeile.compare(pos, woerter[wort].size(), woerter[wort]), 0) << z;
      pos += woerter[wort].size();
      wort++;
      while (pos < zeile.size() && zeile[pos] == ' ') pos++;
    }
    // The next word would not have fit behind a blank.
    if (z + 1 < gesetzt.size()) {
      EXPECT_GT(breite(zeile + luecken[wort - 1] + woerter[wort]), textbreite(m)) << z;
    }
  }
  EXPECT_EQ(wort, woerter.size());
}

TEST(PdfSatz, AWordLongerThanTheLineStartsOnANewLineAndBreaksAtTheMargin) {
  const seitenmass m = a4(false);
  EXPECT_EQ(laengen(gesetzt_von({"Notiz " + std::string(200, '-')}, m)),
            (std::vector<std::size_t>{5, 97, 97, 6}));
  // Blanks in front of it are no place to break: the line stays filled.
  EXPECT_EQ(laengen(gesetzt_von({"   " + std::string(100, '-')}, m)),
            (std::vector<std::size_t>{95, 5}));
  // Blanks at the margin hang beyond it and start no line.
  EXPECT_EQ(laengen(gesetzt_von({std::string(97, '-') + std::string(40, ' ')}, m)),
            (std::vector<std::size_t>{97}));
}

TEST(PdfSatz, TabsGoToTheNextStopAndBlanksInFrontMoveTheText) {
  const seitenmass m = a4(false);
  const int l = m.rand_seite, t = m.tabstopp;  // 1.25 cm
  struct fall {
    std::string zeile;
    std::vector<int> x;
    std::vector<std::string> text;
  };
  const std::vector<fall> faelle = {
      {"a\tb", {l, l + t}, {"a", "b"}},
      {"\tx", {l + t}, {"x"}},
      {"\t\tx", {l + 2 * t}, {"x"}},
      // Text wider than a stop: the tab goes to the stop after it.
      {"Donnerstag\tx", {l, l + 2 * t}, {"Donnerstag", "x"}},
      {"   x y", {l + 3 * 250 * 14}, {"x y"}},
      {"01.01.24    Montag      ", {l}, {"01.01.24    Montag"}},
      {" \t ", {}, {}},
  };
  for (const auto& f : faelle) {
    const std::vector<std::string> zeilen = {f.zeile};
    const auto gesetzt = gesetzt_von(zeilen, m);
    ASSERT_EQ(gesetzt.size(), 1u) << f.zeile;
    std::vector<int> x;
    std::vector<std::string> text;
    for (const stueck& s : gesetzt[0]) {
      x.push_back(s.x);
      text.emplace_back(s.text);
    }
    EXPECT_EQ(x, f.x) << f.zeile;
    EXPECT_EQ(text, f.text) << f.zeile;
  }
  EXPECT_EQ(breite("Donnerstag") / t, 1);  // the case above needs this
}

int seiten_von(std::size_t zeilen, bool quer) {
  std::string pdf;
  druckzeilen d;
  setzen(std::vector<std::string_view>(zeilen, "x"), a4(quer), d);
  const int seiten = pdf_datei(d, a4(quer), "T", pdf);
  int gezaehlt = 0;
  for (std::size_t p = pdf.find("/Type /Page "); p != std::string::npos;
       p = pdf.find("/Type /Page ", p + 1))
    gezaehlt++;
  EXPECT_EQ(gezaehlt, seiten);
  return seiten;
}

TEST(PdfDatei, PagesBreakAfterTheirLastLine) {
  EXPECT_EQ(seiten_von(0, false), 1);
  EXPECT_EQ(seiten_von(45, false), 1);
  EXPECT_EQ(seiten_von(46, false), 2);
  EXPECT_EQ(seiten_von(90, false), 2);
  EXPECT_EQ(seiten_von(91, false), 3);
  EXPECT_EQ(seiten_von(86, true), 3);
  EXPECT_EQ(seiten_von(88, true), 4);
}

TEST(PdfDatei, TitleIsPlainOrUtf16) {
  const auto pdf = [&](std::string_view titel) {
    std::string out;
    EXPECT_EQ(pdf_datei({}, a4(false), titel, out), 1);
    return out;
  };
  EXPECT_NE(pdf("KALENDER (2024)").find("/Title (KALENDER \\(2024\\))"), std::string::npos);
  EXPECT_NE(pdf("M\xFCll \x80").find("/Title <FEFF004D00FC006C006C002020AC>"), std::string::npos);
}

TEST(PdfNamen, MonthFilesAndWhereTheirPdfGoes) {
  for (const char* n : {"01_24.txt", "12_50.TXT", "07_01.Txt", "10_99.txt"})
    EXPECT_TRUE(ist_monatsdatei(n)) << n;
  for (const char* n : {"00_24.txt", "13_24.txt", "1_24.txt", "01_2.txt", "01-24.txt",
                        "01_24.txt.bak", "01_24.pdf", "0a_24.txt", "01_24txt"})
    EXPECT_FALSE(ist_monatsdatei(n)) << n;
  EXPECT_EQ(monatsdateien({"notiz.txt", "02_24.TXT", "13_24.txt", "01_24.txt", ".", ".."}),
            (std::vector<std::string>{"01_24.txt", "02_24.TXT"}));

  struct fall {
    const char* pfad;
    const char* trenner;
    const char* pdf;
  };
  const std::vector<fall> faelle = {
      {"01_24.txt", "/", "01_24.pdf"},
      {"01_24.TXT", "/", "01_24.pdf"},
      {"a/b.c/notiz", "/", "a/b.c/notiz.pdf"},
      {"a/.profil", "/", "a/.profil.pdf"},
      {"x.tar.txt", "/", "x.tar.pdf"},
      {"a.b\\c", "/", "a.pdf"},
      {"a.b\\c", "\\/:", "a.b\\c.pdf"},
      {"C:notiz", "\\/:", "C:notiz.pdf"},
      {"kalender.PDF", "/", ""},
      {"kalender.pdf", "/", ""},
  };
  for (const auto& f : faelle) EXPECT_EQ(pdf_pfad(f.pfad, f.trenner), f.pdf) << f.pfad;
}

}  // namespace

namespace {

// A word carried over from the last blank may still not fit once the next
// character joins it: a short first word ("- ", narrower than an "æ") and a
// word that nearly filled the rest of the line. It then stands on a line of
// its own, broken at the margin, and nothing passes the right margin.
TEST(PdfSatz, ACarriedWordThatStillDoesNotFitBreaksAtTheMargin) {
  const seitenmass m = a4(false);
  // Words of zeros and narrow letters, so that some come within an "æ" of
  // the text width.
  for (int nullen = 55; nullen <= 65; nullen++) {
    for (int schmale = 0; schmale <= 4; schmale++) {
      SCOPED_TRACE(std::to_string(nullen) + " zeros, " + std::to_string(schmale) + " i");
      const std::string zeile = "- " + std::string(static_cast<std::size_t>(nullen), '0') +
                                std::string(static_cast<std::size_t>(schmale), 'i') + "\xE6\xE6";
      const std::vector<std::string> zeilen = {zeile};  // the runs point into it
      std::string ist;
      for (const std::vector<stueck>& d : gesetzt_von(zeilen, m)) {
        for (const stueck& s : d) {
          int breite = 0;
          for (const char c : s.text) breite += times_breite(static_cast<unsigned char>(c));
          EXPECT_LE(s.x + breite * m.schriftgroesse, m.rand_seite + textbreite(m)) << s.text;
          for (const char c : s.text)
            if (c != ' ') ist += c;
        }
      }
      EXPECT_EQ(ist, "-" + zeile.substr(2));  // every character but the blank, in order
    }
  }
}

}  // namespace
