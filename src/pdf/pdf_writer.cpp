#include "pdf/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "pdf/deflate.h"
#include "pdf/winansi.h"

namespace {

// The objects of fixed number; the pages follow from object 5 on, each
// followed by its content stream where that is not one an earlier page has.
constexpr int katalog = 1, seitenbaum = 2, schrift = 3, info = 4, erste_seite = 5;

// A number at w; where it ends.
char* zahl(char* w, long long n) { return std::to_chars(w, w + 24, n).ptr; }

void zahl(std::string& out, long long n) {
  char buf[24];
  out.append(buf, static_cast<std::size_t>(zahl(buf, n) - buf));
}

// A length in thousandths of a point, in points: "70.866", "16.1", "842";
// at most 13 characters at w, where it ends.
char* punkte(char* w, int tausendstel) {
  long long t = tausendstel;
  if (t < 0) {
    *w++ = '-';
    t = -t;
  }
  w = zahl(w, t / 1000);
  int rest = static_cast<int>(t % 1000);
  if (rest == 0) return w;
  *w++ = '.';
  for (int stelle = 100; rest != 0; stelle /= 10) {
    *w++ = static_cast<char>('0' + rest / stelle);
    rest %= stelle;
  }
  return w;
}

void punkte(std::string& out, int tausendstel) {
  char buf[16];
  out.append(buf, static_cast<std::size_t>(punkte(buf, tausendstel) - buf));
}

// Where the next of ( ) and \\ lies in s from `ab` on, s.size() for none;
// eight bytes at a time, for they are rare. A byte is one of them when it
// equals 0x5C, or 0x29 once its lowest bit is set.
std::size_t sonderzeichen(std::string_view s, std::size_t ab) {
  constexpr std::uint64_t eins = 0x0101010101010101, hoch = 0x8080808080808080;
  const auto null_byte = [](std::uint64_t v) { return ((v - eins) & ~v & hoch) != 0; };
  for (; ab + 8 <= s.size(); ab += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + ab, 8);
    if (null_byte((w | eins) ^ (0x29 * eins)) || null_byte(w ^ (0x5C * eins))) break;
  }
  while (ab < s.size() && s[ab] != '(' && s[ab] != ')' && s[ab] != '\\') ab++;
  return ab;
}

// A string of the font's codes at w, with ( ) and \\ escaped where
// `klammern` says they may occur; at most 2 + 2 s.size() characters, where
// it ends.
char* text(char* w, std::string_view s, bool klammern) {
  *w++ = '(';
  for (std::size_t i = 0;;) {
    const std::size_t k = klammern ? sonderzeichen(s, i) : s.size();
    std::memcpy(w, s.data() + i, k - i);
    w += k - i;
    if (k == s.size()) break;
    *w++ = '\\';
    *w++ = s[k];
    i = k + 1;
  }
  *w++ = ')';
  return w;
}

void text(std::string& out, std::string_view s) {
  std::string buf(2 + 2 * s.size(), '\0');
  out.append(buf.data(), static_cast<std::size_t>(text(buf.data(), s, true) - buf.data()));
}

// A text string for the document information: as it is when it is plain
// ASCII, else in UTF-16 with its byte order mark.
void titeltext(std::string& out, std::string_view s) {
  bool ascii = true;
  for (const char c : s) ascii = ascii && c >= 0x20 && c < 0x7F;
  if (ascii) {
    text(out, s);
    return;
  }
  static const char hex[] = "0123456789ABCDEF";
  const auto einheit = [&](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
  };
  out += "<FEFF";
  for (const char c : s) {
    const char32_t u = winansi_unicode(static_cast<unsigned char>(c));
    einheit(static_cast<unsigned>(u));  // every such character lies below U+10000
  }
  out += '>';
}

struct schreiber {
  std::string& out;
  std::vector<std::size_t> stellen;  // where each object begins, by number - 1

  void beginn(int nr) {
    if (stellen.size() < static_cast<std::size_t>(nr)) stellen.resize(static_cast<std::size_t>(nr));
    stellen[static_cast<std::size_t>(nr - 1)] = out.size();
    zahl(out, nr);
    out += " 0 obj\n";
  }
  void ende() { out += "endobj\n"; }
  void verweis(int nr) {
    zahl(out, nr);
    out += " 0 R";
  }
};

// Whether the n lines from `a` print as the n lines from `b`: the same runs
// at the same places.
bool gleiche_seiten(const druckzeilen& z, std::size_t a, std::size_t b, std::size_t n) {
  for (std::size_t k = 0; k < n; k++) {
    const std::span<const stueck> x = z[a + k], y = z[b + k];
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); i++)
      if (x[i].x != y[i].x || x[i].text != y[i].text) return false;
  }
  return true;
}

// The content stream of the page holding the lines from `von` to `bis`,
// appended to `out`. Each run moves from where the last one started (Td); a
// run at the start of the next line, the common case, is shown with ' alone.
void seite_inhalt(std::string& out, const druckzeilen& zeilen, std::size_t von, std::size_t bis,
                  const seitenmass& m, bool klammern) {
  // Room for the most it can take: the text's start and end, and for each
  // run its text (escaped whole where it may need it), its move and its
  // operator.
  std::size_t raum = 64;
  const std::size_t je_zeichen = klammern ? 2 : 1;
  for (std::size_t k = von; k < bis; k++)
    for (const stueck& s : zeilen[k]) raum += je_zeichen * s.text.size() + 40;
  const std::size_t anfang = out.size();
  out.resize(anfang + raum);
  char* w = out.data() + anfang;
  const auto dazu = [&w](std::string_view t) {
    std::memcpy(w, t.data(), t.size());
    w += t.size();
  };
  bool begonnen = false;
  int lx = 0, ly = 0;  // where the last run started
  for (std::size_t k = von; k < bis; k++) {
    const int y = grundlinie(m, static_cast<int>(k - von));
    for (const stueck& s : zeilen[k]) {
      if (!begonnen) {
        begonnen = true;
        dazu("BT\n/F1 ");
        w = zahl(w, m.schriftgroesse);
        dazu(" Tf\n");
        w = punkte(w, m.zeilenhoehe);
        dazu(" TL\n");
      }
      if (s.x == lx && y == ly - m.zeilenhoehe) {
        w = text(w, s.text, klammern);
        dazu("'\n");
      } else {
        w = punkte(w, s.x - lx);
        *w++ = ' ';
        w = punkte(w, y - ly);
        dazu(" Td ");
        w = text(w, s.text, klammern);
        dazu(" Tj\n");
      }
      lx = s.x;
      ly = y;
    }
  }
  if (begonnen) dazu("ET\n");
  out.resize(static_cast<std::size_t>(w - out.data()));
}

// A check sum of a stream's text, to find an equal one among those written;
// eight bytes at a time.
std::uint64_t pruefsumme(std::string_view s) {
  constexpr std::uint64_t faktor = 0x9E3779B97F4A7C15;
  std::uint64_t h = s.size();
  const auto dazu = [&](std::uint64_t w) {
    h = (h ^ w) * faktor;
    h ^= h >> 32;
  };
  std::size_t i = 0;
  for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    dazu(w);
  }
  std::uint64_t w = 0;
  std::memcpy(&w, s.data() + i, s.size() - i);
  dazu(w);
  return h;
}

}  // namespace

int pdf_datei(const druckzeilen& zeilen, const seitenmass& m, std::string_view titel,
              std::string& out, bool klammern) {
  const std::size_t je_seite = static_cast<std::size_t>(zeilen_je_seite(m));
  const std::size_t seiten = zeilen.empty() ? 1 : (zeilen.size() + je_seite - 1) / je_seite;

  out.clear();
  schreiber w{out, {}};
  // The second line's bytes above 127 mark the file as binary for programs
  // that guess.
  w.out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

  w.beginn(katalog);
  w.out += "<< /Type /Catalog /Pages ";
  w.verweis(seitenbaum);
  w.out += " >>\n";
  w.ende();

  w.beginn(schrift);
  w.out += "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>\n";
  w.ende();

  w.beginn(info);
  w.out += "<< /Title ";
  titeltext(w.out, titel);
  w.out += " >>\n";
  w.ende();

  // Pages that show the same lines share one content stream: a long
  // separator line fills page after page with the same text. A page is
  // first compared with the page before it, line by line; else its stream
  // is looked up among the ones already written.
  std::vector<int> seite_nr(seiten);
  // The text of each stream written, one after the other in `geschrieben`.
  // The first few are looked through one by one; once there are more, each
  // is found by its check sum.
  struct strom {
    std::size_t von, laenge;
    int nr;
  };
  constexpr std::size_t wenige = 16;
  std::vector<strom> stroeme;
  std::unordered_multimap<std::uint64_t, std::size_t> nach_summe;
  std::string geschrieben, gepackt;
  int nr = erste_seite, inhalt_nr = 0;
  for (std::size_t p = 0; p < seiten; p++) {
    const std::size_t von = p * je_seite, bis = std::min(zeilen.size(), von + je_seite);
    seite_nr[p] = nr++;
    bool neu = false;
    // Only a whole page can be the page before it again: a shorter last
    // page that begins as that one does still shows fewer lines.
    if (p == 0 || bis - von < je_seite || !gleiche_seiten(zeilen, von - je_seite, von, je_seite)) {
      const std::size_t anfang = geschrieben.size();
      seite_inhalt(geschrieben, zeilen, von, bis, m, klammern);
      const std::string_view alle = geschrieben, inhalt = alle.substr(anfang);
      const auto gleich = [&](std::size_t k) {
        return alle.substr(stroeme[k].von, stroeme[k].laenge) == inhalt;
      };
      if (stroeme.size() >= wenige && nach_summe.empty())
        for (std::size_t k = 0; k < wenige; k++)
          nach_summe.emplace(pruefsumme(alle.substr(stroeme[k].von, stroeme[k].laenge)), k);
      inhalt_nr = 0;
      std::uint64_t summe = 0;
      if (stroeme.size() < wenige) {
        for (std::size_t k = 0; k < stroeme.size() && inhalt_nr == 0; k++)
          if (gleich(k)) inhalt_nr = stroeme[k].nr;
      } else {
        summe = pruefsumme(inhalt);
        for (auto [e, ende] = nach_summe.equal_range(summe); e != ende && inhalt_nr == 0; ++e)
          if (gleich(e->second)) inhalt_nr = stroeme[e->second].nr;
      }
      neu = inhalt_nr == 0;
      if (neu) {
        inhalt_nr = nr;
        if (stroeme.size() >= wenige) nach_summe.emplace(summe, stroeme.size());
        stroeme.push_back({anfang, inhalt.size(), nr});
      } else {
        geschrieben.resize(anfang);
      }
    }
    w.beginn(seite_nr[p]);
    w.out += "<< /Type /Page /Parent ";
    w.verweis(seitenbaum);
    w.out += " /Contents ";
    w.verweis(inhalt_nr);
    w.out += " >>\n";
    w.ende();
    if (neu) {
      gepackt.clear();
      zlib_anhaengen(gepackt, std::string_view(geschrieben).substr(stroeme.back().von));
      w.beginn(nr++);
      w.out += "<< /Length ";
      zahl(w.out, static_cast<long long>(gepackt.size()));
      w.out += " /Filter /FlateDecode >>\nstream\n";
      w.out += gepackt;
      w.out += "\nendstream\n";
      w.ende();
    }
  }

  // The page tree last, when the pages are known; the page size and the
  // font are the same for every page and stand here once.
  w.beginn(seitenbaum);
  w.out += "<< /Type /Pages /Kids [";
  for (std::size_t p = 0; p < seiten; p++) {
    if (p > 0) w.out += ' ';
    w.verweis(seite_nr[p]);
  }
  w.out += "] /Count ";
  zahl(w.out, static_cast<long long>(seiten));
  w.out += " /MediaBox [0 0 ";
  punkte(w.out, m.breite);
  w.out += ' ';
  punkte(w.out, m.hoehe);
  w.out += "] /Resources << /Font << /F1 ";
  w.verweis(schrift);
  w.out += " >> >> >>\n";
  w.ende();

  // The cross-reference table: each entry 20 bytes, the offsets in ten
  // digits.
  const std::size_t xref = w.out.size();
  w.out += "xref\n0 ";
  zahl(w.out, static_cast<long long>(w.stellen.size() + 1));
  w.out += "\n0000000000 65535 f \n";
  for (const std::size_t s : w.stellen) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, s);
    w.out.append(static_cast<std::size_t>(10 - (r.ptr - buf)), '0');
    w.out.append(buf, static_cast<std::size_t>(r.ptr - buf));
    w.out += " 00000 n \n";
  }
  w.out += "trailer\n<< /Size ";
  zahl(w.out, static_cast<long long>(w.stellen.size() + 1));
  w.out += " /Root ";
  w.verweis(katalog);
  w.out += " /Info ";
  w.verweis(info);
  w.out += " >>\nstartxref\n";
  zahl(w.out, static_cast<long long>(xref));
  w.out += "\n%%EOF\n";
  return static_cast<int>(seiten);
}
