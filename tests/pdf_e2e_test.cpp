// The built PDF program end to end, its files read back with the PDF tools
// of the system (pdfinfo, pdffonts, pdftotext, qpdf).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/month_facts.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

void schreiben(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A command's standard output.
std::string werkzeug(const std::string& befehl) {
  std::string out;
  FILE* f = popen(befehl.c_str(), "r");
  if (f == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

// One field of pdfinfo's report ("Pages", "Page size", "Title").
std::string info(const fs::path& pdf, const std::string& feld) {
  const std::string out = werkzeug("pdfinfo '" + pdf.string() + "'");
  const std::regex re("(^|\n)" + feld + ": *([^\n]*)");
  std::smatch m;
  return std::regex_search(out, m, re) ? m[2].str() : "";
}

struct lauf {
  int status = -1;
  std::string out, err;
};

// The program in `ordner` with `argumente` (already quoted for the shell),
// after the shell commands `vorher`.
lauf pdf_lauf(const fs::path& ordner, const std::string& argumente,
              const std::string& vorher = "") {
  const fs::path skript = ordner.parent_path() / "lauf.sh";
  const fs::path out = ordner.parent_path() / "out", err = ordner.parent_path() / "err";
  schreiben(skript, "cd '" + ordner.string() + "' || exit 99\n" + vorher + "\n'" +
                        OHNE_PDF_PROGRAM + "' " + argumente + " >'" + out.string() + "' 2>'" +
                        err.string() + "'\n");
  lauf l;
  const int s = std::system(("bash '" + skript.string() + "'").c_str());
  l.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  l.out = slurp(out);
  l.err = slurp(err);
  return l;
}

// A word on a page, as pdftotext -bbox reports it (points from the top left).
struct wort {
  int seite;
  double x0, y0, x1, y1;
  std::string text;
};

std::string entities(std::string s) {
  const std::pair<const char*, const char*> e[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [von, zu] : e)
    for (std::size_t p; (p = s.find(von)) != std::string::npos;) s.replace(p, strlen(von), zu);
  return s;
}

std::vector<wort> woerter(const fs::path& pdf) {
  const std::string out = werkzeug("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
  std::vector<wort> w;
  const std::regex re(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int seite = -1;
  for (std::sregex_iterator it(out.begin(), out.end(), re), ende; it != ende; ++it) {
    const std::smatch& m = *it;
    if (m[0].str().rfind("<page", 0) == 0) {
      seite++;
      continue;
    }
    w.push_back({seite, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]),
                 entities(m[5])});
  }
  return w;
}

// The page geometry the program keeps, in points.
struct geometrie {
  double breite, hoehe;
  int je_seite;
};
const geometrie hoch{595.28, 841.89, 45}, quer{841.89, 595.28, 29};
constexpr double rand_seite = 70.866, rand_oben = 56.693, zeilenhoehe = 16.1;
// From the top of the page down to the baseline of line k (from 0).
double grundlinie(int k) { return rand_oben + 12.474 + zeilenhoehe * k; }

// The printed lines as text, words joined by one blank, keyed by page and
// line; every word inside the margins and on a line's baseline.
std::map<std::pair<int, int>, std::string> gedruckt(const fs::path& pdf, const geometrie& g) {
  std::map<std::pair<int, int>, std::string> zeilen;
  for (const wort& w : woerter(pdf)) {
    const int k = static_cast<int>(std::lround((w.y1 - grundlinie(0) - 3.04) / zeilenhoehe));
    EXPECT_GE(k, 0) << w.text;
    EXPECT_LT(k, g.je_seite) << w.text;
    // The glyphs stand on the line's baseline: the descent below it, the
    // ascent above.
    EXPECT_NEAR(w.y1, grundlinie(k) + 3.04, 0.05) << w.text;
    EXPECT_GE(w.x0, rand_seite - 0.01) << w.text;
    EXPECT_LE(w.x1, g.breite - rand_seite + 0.01) << w.text;
    EXPECT_GE(w.y0, rand_oben) << w.text;
    EXPECT_LE(w.y1, g.hoehe - rand_oben) << w.text;
    std::string& z = zeilen[{w.seite, k}];
    z += (z.empty() ? "" : " ") + w.text;
  }
  return zeilen;
}

// A file line as text extraction gives it: its words with one blank.
std::string worte_der_zeile(const std::string& z) {
  std::string t;
  for (std::size_t i = 0; i < z.size(); i++) {
    if (z[i] == ' ' || z[i] == '\t') continue;
    if (!t.empty() && (z[i - 1] == ' ' || z[i - 1] == '\t')) t += ' ';
    t += z[i];
  }
  return t;
}

// The lines of an ASCII file with CR LF line ends.
std::vector<std::string> zeilen_der_datei(const std::string& text) {
  std::vector<std::string> z;
  std::size_t a = 0;
  for (std::size_t e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2)
    z.push_back(text.substr(a, e - a));
  return z;
}

// Each line of the file stands on its own line, 45 (or 29) to a page, and
// nothing else is printed.
void wie_die_datei(const fs::path& pdf, const std::string& text, const geometrie& g) {
  const auto zeilen = zeilen_der_datei(text);
  auto gedruckte = gedruckt(pdf, g);
  for (std::size_t i = 0; i < zeilen.size(); i++) {
    const std::pair<int, int> wo{static_cast<int>(i) / g.je_seite,
                                 static_cast<int>(i) % g.je_seite};
    const std::string soll = worte_der_zeile(zeilen[i]);
    const auto it = gedruckte.find(wo);
    EXPECT_EQ(it == gedruckte.end() ? "" : it->second, soll) << pdf << " line " << i + 1;
    if (it != gedruckte.end()) gedruckte.erase(it);
  }
  EXPECT_TRUE(gedruckte.empty()) << pdf << ": more printed than the file holds";
}

struct PdfE2E : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path / "kalender";
  void SetUp() override { fs::create_directories(dir); }
  // The names in the folder, so that a test sees what a run left there.
  std::vector<std::string> namen() {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST_F(PdfE2E, TheTwelveFilesOf2024BecomeTwoA4PagesEach) {
  // The month files as the program writes them.
  run_options opt;
  opt.program = OHNE_PROGRAM;
  opt.cwd = dir;
  opt.input = "90\r2024\r\x1b";
  ASSERT_TRUE(ended_normally(run_program(opt)));

  const lauf l = pdf_lauf(dir, "");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.err, "");
  std::string soll;
  for (int m = 1; m <= 12; m++) soll += month_file_name(m, "24").substr(0, 5) + ".pdf: 2 Seiten\n";
  EXPECT_EQ(l.out, soll);

  const char* monate[] = {"JANUAR", "FEBRUAR", "MAERZ",     "APRIL",   "MAI",      "JUNI",
                          "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};
  for (int m = 1; m <= 12; m++) {
    const fs::path txt = dir / month_file_name(m, "24");
    fs::path pdf = txt;
    pdf.replace_extension(".pdf");
    SCOPED_TRACE(pdf.filename().string());
    EXPECT_EQ(info(pdf, "Pages"), "2");
    EXPECT_EQ(info(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(info(pdf, "PDF version"), "1.4");
    EXPECT_EQ(info(pdf, "Title"),
              std::string("KALENDER FUER DAS JAHR 2024 UND DEN MONAT ") + monate[m - 1]);
    EXPECT_EQ(info(pdf, "CreationDate"), "");
    const std::string fonts = werkzeug("pdffonts '" + pdf.string() + "'");
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\nTimes-Roman +Type 1 +WinAnsi +no ")))
        << fonts;
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;  // this font alone
    EXPECT_EQ(std::system(("qpdf --check '" + pdf.string() + "' >/dev/null").c_str()), 0);
    wie_die_datei(pdf, slurp(txt), hoch);
  }
}

TEST_F(PdfE2E, QuerLaysTheMonthOutOnThreeLandscapePages) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  schreiben(dir / "01_24.txt", text);
  const lauf l = pdf_lauf(dir, "--quer 01_24.txt");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, "01_24.pdf: 3 Seiten\n");
  EXPECT_EQ(info(dir / "01_24.pdf", "Page size"), "841.89 x 595.28 pts (A4)");
  EXPECT_EQ(info(dir / "01_24.pdf", "Pages"), "3");
  wie_die_datei(dir / "01_24.pdf", text, quer);
}

TEST_F(PdfE2E, LongLinesWrapAndThePageBreaksAfterLine45) {
  // 44 numbered lines, then separators of 98 and 300 dashes, which wrap
  // across the page break.
  std::string text;
  for (int k = 1; k <= 44; k++) text += "Zeile " + std::to_string(k) + "\r\n";
  text += std::string(98, '-') + "\r\n" + std::string(300, '-') + "\r\nEnde";
  schreiben(dir / "lang.txt", text);
  const lauf l = pdf_lauf(dir, "lang.txt");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, "lang.pdf: 2 Seiten\n");
  auto z = gedruckt(dir / "lang.pdf", hoch);
  std::map<std::pair<int, int>, std::string> soll;
  for (int k = 0; k < 44; k++) soll[{0, k}] = "Zeile " + std::to_string(k + 1);
  const std::string d97(97, '-');
  soll[{0, 44}] = d97;
  soll[{1, 0}] = "-";
  soll[{1, 1}] = d97;
  soll[{1, 2}] = d97;
  soll[{1, 3}] = d97;
  soll[{1, 4}] = std::string(9, '-');
  soll[{1, 5}] = "Ende";
  EXPECT_EQ(z, soll);
}

TEST_F(PdfE2E, PagesThatShowTheSameLinesShareOneStream) {
  // Pages of separator lines (S), of lines "Zeile 10" to "Zeile 54" (A) and
  // of lines as long from "Zeile 55" on (B): S S A B S A; then twenty pages
  // each of its own (E0 to E19), S, A and E19 again, among that many
  // streams, and a last page of three lines that begins as the page before
  // it does.
  const std::string s = std::string(97 * 45, '-') + "\r\n";
  std::string a, b, eigene, e19;
  for (int k = 10; k < 55; k++) a += "Zeile " + std::to_string(k) + "\r\n";
  for (int k = 55; k < 100; k++) b += "Zeile " + std::to_string(k) + "\r\n";
  for (int p = 0; p < 20; p++)
    for (int k = 0; k < 45; k++) eigene += "Seite " + std::to_string(p) + "\r\n";
  for (int k = 0; k < 45; k++) e19 += "Seite 19\r\n";
  schreiben(dir / "geteilt.txt",
            s + s + a + b + s + a + eigene + s + a + e19 + "Seite 19\r\nSeite 19\r\nSeite 19");
  const lauf l = pdf_lauf(dir, "geteilt.txt");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, "geteilt.pdf: 30 Seiten\n");
  const fs::path pdf = dir / "geteilt.pdf";
  EXPECT_EQ(std::system(("qpdf --check '" + pdf.string() + "' >/dev/null").c_str()), 0);
  const std::string bytes = slurp(pdf);
  std::size_t streams = 0;
  for (std::size_t p = 0; (p = bytes.find("/FlateDecode", p)) != std::string::npos; p++) streams++;
  EXPECT_EQ(streams, 24u);  // S, A, B, the twenty and the last page
  std::map<std::pair<int, int>, std::string> soll;
  for (int k = 0; k < 45; k++) {
    for (const int seite : {0, 1, 4, 26}) soll[{seite, k}] = std::string(97, '-');
    for (const int seite : {2, 5, 27}) soll[{seite, k}] = "Zeile " + std::to_string(k + 10);
    soll[{3, k}] = "Zeile " + std::to_string(k + 55);
    for (int p = 0; p < 20; p++) soll[{6 + p, k}] = "Seite " + std::to_string(p);
    soll[{28, k}] = "Seite 19";
  }
  for (int k = 0; k < 3; k++) soll[{29, k}] = "Seite 19";
  EXPECT_EQ(gedruckt(pdf, hoch), soll);
}

TEST_F(PdfE2E, ParenthesesAndBackslashesComeBackOutOfThePdf) {
  // Each alone in its file, unbalanced, so that one left as it is would
  // break the string: at the start, past the first sixteen bytes, in the
  // last few bytes, in a line with UTF-8, with a line after it.
  const std::vector<std::vector<std::string>> faelle = {
      {") a"},
      {"abcdefghijklmnopqrstuvwxyz ( b", "0123456789012345"},
      {"0123456789012345", "c \\ d"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e ) 0123456789012345"},
      {"0123456789012345 (", "0123456789012345"},
  };
  std::string namen;
  for (std::size_t k = 0; k < faelle.size(); k++) {
    std::string text;
    for (const std::string& z : faelle[k]) text += z + "\r\n";
    schreiben(dir / ("k" + std::to_string(k) + ".txt"), text);
    namen += " k" + std::to_string(k) + ".txt";
  }
  const lauf l = pdf_lauf(dir, namen);
  EXPECT_EQ(l.status, 0) << l.err;
  for (std::size_t k = 0; k < faelle.size(); k++) {
    const fs::path pdf = dir / ("k" + std::to_string(k) + ".pdf");
    EXPECT_EQ(std::system(("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").c_str()), 0) << k;
    std::map<std::pair<int, int>, std::string> soll;
    for (std::size_t z = 0; z < faelle[k].size(); z++)
      soll[{0, static_cast<int>(z)}] = faelle[k][z];
    EXPECT_EQ(gedruckt(pdf, hoch), soll) << k;
  }
}

TEST_F(PdfE2E, AnEmptyFileGivesOneEmptyPage) {
  schreiben(dir / "01_25.txt", "");
  const lauf l = pdf_lauf(dir, "");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, "01_25.pdf: 1 Seite\n");
  EXPECT_EQ(info(dir / "01_25.pdf", "Pages"), "1");
  EXPECT_TRUE(woerter(dir / "01_25.pdf").empty());
  EXPECT_EQ(std::system(("qpdf --check '" + (dir / "01_25.pdf").string() + "' >/dev/null").c_str()),
            0);
}

TEST_F(PdfE2E, WithoutArgumentsEveryMonthFileOfTheFolderInNameOrder) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt");
  for (const char* n : {"02_24.TXT", "01_24.txt", "13_24.txt", "notiz.txt", "12_23.Txt"})
    schreiben(dir / n, text);
  const lauf l = pdf_lauf(dir, "");
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(l.out, "01_24.pdf: 2 Seiten\n02_24.pdf: 2 Seiten\n12_23.pdf: 2 Seiten\n");
  EXPECT_FALSE(fs::exists(dir / "13_24.pdf"));
  EXPECT_FALSE(fs::exists(dir / "notiz.pdf"));

  fs::create_directories(tmp.path / "leer");
  const lauf leer = pdf_lauf(tmp.path / "leer", "");
  EXPECT_EQ(leer.status, 1);
  EXPECT_EQ(leer.out, "");
  EXPECT_NE(leer.err.find("Keine Monatsdatei"), std::string::npos) << leer.err;
}

// A month file's name on a FIFO or a folder in the listed folder: it is
// looked at before it is opened, so the run neither blocks nor reads it.
TEST_F(PdfE2E, InTheFolderAMonthNameThatIsNoFileIsRefusedToo) {
  schreiben(dir / "01_24.txt", slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  ASSERT_EQ(mkfifo((dir / "02_24.txt").c_str(), 0666), 0);
  fs::create_directories(dir / "03_24.txt");
  const lauf l = pdf_lauf(dir, "");
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.out, "01_24.pdf: 2 Seiten\n");
  EXPECT_EQ(l.err,
            "02_24.txt: ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)\n"
            "03_24.txt: ist ein Ordner, keine Datei\n");
  EXPECT_FALSE(fs::exists(dir / "02_24.pdf"));
  EXPECT_FALSE(fs::exists(dir / "03_24.pdf"));
}

TEST_F(PdfE2E, WhatIsNoFileIsRefusedWithItsNameAndTheOthersAreStillDone) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  schreiben(dir / "01_24.txt", text);
  fs::create_directories(dir / "ordner.txt");
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock = (dir / "sock.txt").string();
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  sock.copy(addr.sun_path, sock.size());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // A device node of this folder's own (the numbers of the null device);
  // only root may make one.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((dir / "geraet.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  // One byte more than the largest file read; sparse, so it takes no room.
  { std::ofstream gross(dir / "gross.txt", std::ios::binary); }
  fs::resize_file(dir / "gross.txt", (64u << 20) + 1);
  schreiben(dir / "schon.pdf", "%PDF-1.4\n");

  std::string args = "fehlt.txt ordner.txt fifo.txt sock.txt gross.txt schon.pdf 01_24.txt";
  if (root) args += " geraet.txt";
  const lauf l = pdf_lauf(dir, args);
  close(s);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.out, "01_24.pdf: 2 Seiten\n");
  std::string soll =
      "fehlt.txt: Datei nicht gefunden\n"
      "ordner.txt: ist ein Ordner, keine Datei\n"
      "fifo.txt: ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)\n"
      "sock.txt: ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)\n"
      "gross.txt: ist größer als 64 MB, keine Monatsdatei\n"
      "schon.pdf: ist schon ein PDF\n";
  if (root)
    soll += "geraet.txt: ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)\n";
  EXPECT_EQ(l.err, soll);
  // Nothing was written for them, and nothing is left beside them.
  std::vector<std::string> bleibt = {"01_24.pdf",  "01_24.txt", "fifo.txt", "gross.txt",
                                     "ordner.txt", "schon.pdf", "sock.txt"};
  if (root) bleibt.push_back("geraet.txt");
  std::sort(bleibt.begin(), bleibt.end());
  EXPECT_EQ(namen(), bleibt);
  EXPECT_EQ(slurp(dir / "schon.pdf"), "%PDF-1.4\n");
}

TEST_F(PdfE2E, AFileTheUserMayNotReadIsRefused) {
  schreiben(dir / "geheim.txt", "x\r\n");
  fs::permissions(dir / "geheim.txt", fs::perms::none);
  fs::permissions(dir, fs::perms::all);
  // Root reads every file: the run is then another user's.
  const std::string als =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
  const fs::path skript = tmp.path / "als.sh";
  fs::permissions(tmp.path, fs::perms::all);
  schreiben(skript, "cd '" + dir.string() + "' && " + als + "'" + OHNE_PDF_PROGRAM +
                        "' geheim.txt >'" + (tmp.path / "o").string() + "' 2>&1\n");
  const int s = std::system(("bash '" + skript.string() + "'").c_str());
  EXPECT_EQ(WEXITSTATUS(s), 1);
  EXPECT_EQ(slurp(tmp.path / "o"), "geheim.txt: läßt sich nicht lesen\n");
  EXPECT_FALSE(fs::exists(dir / "geheim.pdf"));
}

TEST_F(PdfE2E, AFailedWriteKeepsTheOldPdf) {
  // Notes that hardly compress: 400 lines of letters in no order.
  std::string text;
  std::uint32_t zufall = 1;
  for (int z = 0; z < 400; z++) {
    for (int k = 0; k < 60; k++) {
      zufall = zufall * 1103515245u + 12345u;
      text += static_cast<char>('a' + (zufall >> 16) % 26);
    }
    text += "\r\n";
  }
  schreiben(dir / "01_24.txt", text);
  schreiben(dir / "01_24.pdf", "alte Fassung");
  // Files of at most 2 KiB: the new PDF (more than 10 KiB) cannot be written
  // whole.
  const lauf l = pdf_lauf(dir, "01_24.txt", "trap '' XFSZ; ulimit -f 2");
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.out, "");
  EXPECT_EQ(l.err,
            "01_24.pdf: läßt sich nicht speichern (eine ältere Datei bleibt, wie sie war)\n");
  EXPECT_EQ(slurp(dir / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(namen(), (std::vector<std::string>{"01_24.pdf", "01_24.txt"}));
  // Without the limit the same file becomes its PDF.
  EXPECT_EQ(pdf_lauf(dir, "01_24.txt").status, 0);
  EXPECT_GT(fs::file_size(dir / "01_24.pdf"), 10u << 10);
}

TEST_F(PdfE2E, AnUnknownOptionIsRefusedBeforeAnyFile) {
  schreiben(dir / "01_24.txt", "x\r\n");
  const lauf l = pdf_lauf(dir, "--hoch 01_24.txt");
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.out, "");
  EXPECT_NE(l.err.find("--hoch"), std::string::npos) << l.err;
  EXPECT_FALSE(fs::exists(dir / "01_24.pdf"));
  // After "--" a name that starts with a dash is a file.
  schreiben(dir / "-x.txt", "x\r\n");
  EXPECT_EQ(pdf_lauf(dir, "-- -x.txt").out, "-x.pdf: 1 Seite\n");
}

}  // namespace
