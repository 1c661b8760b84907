// tepa-pdf end to end, its files read back with the PDF tools of the
// system (pdfinfo, pdffonts, pdftotext, qpdf), each run from an argument
// vector.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/month_facts.h"
#include "support/pdf_read.h"
#include "support/run_command.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// One field of pdfinfo's report ("Pages", "Page size", "Title").
std::string info(const fs::path& pdf, const std::string& field) {
  const std::string out = run_command({"pdfinfo", pdf.string()}).out;
  const std::regex re("(^|\n)" + field + ": *([^\n]*)");
  std::smatch m;
  return std::regex_search(out, m, re) ? m[2].str() : "";
}

// Whether qpdf finds the file sound.
bool qpdf_accepts(const fs::path& pdf) {
  const command_result r = run_command({"qpdf", "--check", pdf.string()});
  return r.exited && r.status == 0;
}

// The page geometry the program keeps, in points.
struct geometry {
  double width, height;
  int per_page;
};
const geometry upright{595.28, 841.89, 45}, landscape{841.89, 595.28, 29};
constexpr double side_margin = 70.866, top_margin = 56.693, line_pitch = 16.1;
// From the top of the page down to the baseline of line k (from 0).
double baseline_from_top(int k) { return top_margin + 12.474 + line_pitch * k; }

// The printed lines as text, words joined by one blank, keyed by page and
// line; every word inside the margins and on a line's baseline.
std::map<std::pair<int, int>, std::string> printed(const fs::path& pdf, const geometry& g) {
  std::map<std::pair<int, int>, std::string> lines;
  for (const pdf_word& w : pdf_words(pdf)) {
    // The page's label in the bottom margin (pdf_print_test reads it).
    if (w.y0 > g.height - top_margin) continue;
    const int k = static_cast<int>(std::lround((w.y1 - baseline_from_top(0) - 3.04) / line_pitch));
    EXPECT_GE(k, 0) << w.text;
    EXPECT_LT(k, g.per_page) << w.text;
    // The glyphs stand on the line's baseline: the descent below it, the
    // ascent above.
    EXPECT_NEAR(w.y1, baseline_from_top(k) + 3.04, 0.05) << w.text;
    EXPECT_GE(w.x0, side_margin - 0.01) << w.text;
    EXPECT_LE(w.x1, g.width - side_margin + 0.01) << w.text;
    EXPECT_GE(w.y0, top_margin) << w.text;
    EXPECT_LE(w.y1, g.height - top_margin) << w.text;
    std::string& line = lines[{w.page, k}];
    line += (line.empty() ? "" : " ") + w.text;
  }
  return lines;
}

// The lines of an ASCII file with CR LF line ends.
std::vector<std::string> lines_of_file(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t a = 0;
  for (std::size_t e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2)
    lines.push_back(text.substr(a, e - a));
  return lines;
}

// Each line of the file stands on its own line, 45 (or 29) to a page, and
// nothing else is printed.
void expect_as_the_file(const fs::path& pdf, const std::string& text, const geometry& g) {
  const auto lines = lines_of_file(text);
  auto shown = printed(pdf, g);
  for (std::size_t i = 0; i < lines.size(); i++) {
    const std::pair<int, int> where{static_cast<int>(i) / g.per_page,
                                    static_cast<int>(i) % g.per_page};
    const std::string expected = words_of_line(lines[i]);
    const auto it = shown.find(where);
    EXPECT_EQ(it == shown.end() ? "" : it->second, expected) << pdf << " line " << i + 1;
    if (it != shown.end()) shown.erase(it);
  }
  EXPECT_TRUE(shown.empty()) << pdf << ": more printed than the file holds";
}

struct PdfE2E : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path / "calendars";
  void SetUp() override { fs::create_directories(dir); }
  // The names in the folder, so that a test sees what a run left there.
  std::vector<std::string> names() {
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

  const command_result r = pdf_run(dir, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string expected;
  for (int m = 1; m <= 12; m++)
    expected += month_file_name(m, "24").substr(0, 5) + ".pdf: 2 Seiten\n";
  EXPECT_EQ(r.out, expected);

  const char* months[] = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                          "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
  for (int m = 1; m <= 12; m++) {
    const fs::path txt = dir / month_file_name(m, "24");
    fs::path pdf = txt;
    pdf.replace_extension(".pdf");
    SCOPED_TRACE(pdf.filename().string());
    EXPECT_EQ(info(pdf, "Pages"), "2");
    EXPECT_EQ(info(pdf, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(info(pdf, "PDF version"), "1.7");
    EXPECT_EQ(info(pdf, "Title"), std::string("Monatskalender ") + months[m - 1] + " 2024");
    EXPECT_EQ(info(pdf, "CreationDate"), "");
    const std::string fonts = run_command({"pdffonts", pdf.string()}).out;
    // Embedded, as a subset, with a map to Unicode.
    EXPECT_TRUE(std::regex_search(
        fonts, std::regex("\n[A-Z]{6}\\+KalenderSerif +TrueType +WinAnsi +yes +yes +yes ")))
        << fonts;
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;  // this font alone
    EXPECT_TRUE(qpdf_accepts(pdf));
    expect_as_the_file(pdf, slurp(txt), upright);
  }
}

TEST_F(PdfE2E, QuerLaysTheMonthOutOnThreeLandscapePages) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  write_file(dir / "01_24.txt", text);
  const command_result r = pdf_run(dir, {"--quer", "01_24.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "01_24.pdf: 3 Seiten\n");
  EXPECT_EQ(info(dir / "01_24.pdf", "Page size"), "841.89 x 595.28 pts (A4)");
  EXPECT_EQ(info(dir / "01_24.pdf", "Pages"), "3");
  expect_as_the_file(dir / "01_24.pdf", text, landscape);
}

TEST_F(PdfE2E, LongLinesWrapAndThePageBreaksAfterLine45) {
  // 44 numbered lines, then separators of 98 and 300 dashes, which wrap
  // across the page break.
  std::string text;
  for (int k = 1; k <= 44; k++) text += "Zeile " + std::to_string(k) + "\r\n";
  text += std::string(98, '-') + "\r\n" + std::string(300, '-') + "\r\nEnde";
  write_file(dir / "long.txt", text);
  const command_result r = pdf_run(dir, {"long.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "long.pdf: 2 Seiten: die Trennlinien sind zu lang, hochkant passen 97 Striche\n");
  std::map<std::pair<int, int>, std::string> expected;
  for (int k = 0; k < 44; k++) expected[{0, k}] = "Zeile " + std::to_string(k + 1);
  const std::string d97(97, '-');
  expected[{0, 44}] = d97;
  expected[{1, 0}] = "-";
  expected[{1, 1}] = d97;
  expected[{1, 2}] = d97;
  expected[{1, 3}] = d97;
  expected[{1, 4}] = std::string(9, '-');
  expected[{1, 5}] = "Ende";
  EXPECT_EQ(printed(dir / "long.pdf", upright), expected);
}

TEST_F(PdfE2E, PagesThatShowTheSameLinesShareOneStream) {
  // Pages of separator lines (S), of lines "Zeile 10" to "Zeile 54" (A) and
  // of lines as long from "Zeile 55" on (B): S S A B S A; then twenty pages
  // each of its own (E0 to E19), S, A and E19 again, among that many
  // streams, and a last page of three lines that begins as the page before
  // it does.
  const std::string s = std::string(97 * 45, '-') + "\r\n";
  std::string a, b, own, e19;
  for (int k = 10; k < 55; k++) a += "Zeile " + std::to_string(k) + "\r\n";
  for (int k = 55; k < 100; k++) b += "Zeile " + std::to_string(k) + "\r\n";
  for (int p = 0; p < 20; p++)
    for (int k = 0; k < 45; k++) own += "Seite " + std::to_string(p) + "\r\n";
  for (int k = 0; k < 45; k++) e19 += "Seite 19\r\n";
  write_file(dir / "shared.txt",
             s + s + a + b + s + a + own + s + a + e19 + "Seite 19\r\nSeite 19\r\nSeite 19");
  const command_result r = pdf_run(dir, {"shared.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 21), "shared.pdf: 30 Seiten");
  const fs::path pdf = dir / "shared.pdf";
  EXPECT_TRUE(qpdf_accepts(pdf));
  const std::string bytes = slurp(pdf);
  std::size_t streams = 0;
  for (std::size_t p = 0; (p = bytes.find("/FlateDecode", p)) != std::string::npos; p++) streams++;
  // S, A, B, the twenty and the last page, and the font and the colour
  // profile.
  EXPECT_EQ(streams, 26u);
  std::map<std::pair<int, int>, std::string> expected;
  for (int k = 0; k < 45; k++) {
    for (const int page : {0, 1, 4, 26}) expected[{page, k}] = std::string(97, '-');
    for (const int page : {2, 5, 27}) expected[{page, k}] = "Zeile " + std::to_string(k + 10);
    expected[{3, k}] = "Zeile " + std::to_string(k + 55);
    for (int p = 0; p < 20; p++) expected[{6 + p, k}] = "Seite " + std::to_string(p);
    expected[{28, k}] = "Seite 19";
  }
  for (int k = 0; k < 3; k++) expected[{29, k}] = "Seite 19";
  EXPECT_EQ(printed(pdf, upright), expected);
}

TEST_F(PdfE2E, ParenthesesAndBackslashesComeBackOutOfThePdf) {
  // Each alone in its file, unbalanced, so that one left as it is would
  // break the string: at the start, in the middle and at the end of a
  // line, in a line with UTF-8, with a line after it.
  const std::vector<std::vector<std::string>> cases = {
      {") a"},
      {"abcdefghijklmnopqrstuvwxyz ( b", "0123456789012345"},
      {"0123456789012345", "c \\ d"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e ) 0123456789012345"},
      {"0123456789012345 (", "0123456789012345"},
  };
  std::vector<std::string> files;
  for (std::size_t k = 0; k < cases.size(); k++) {
    std::string text;
    for (const std::string& line : cases[k]) text += line + "\r\n";
    files.push_back("k" + std::to_string(k) + ".txt");
    write_file(dir / files.back(), text);
  }
  const command_result r = pdf_run(dir, files);
  EXPECT_EQ(r.status, 0) << r.err;
  for (std::size_t k = 0; k < cases.size(); k++) {
    const fs::path pdf = dir / ("k" + std::to_string(k) + ".pdf");
    EXPECT_TRUE(qpdf_accepts(pdf)) << k;
    std::map<std::pair<int, int>, std::string> expected;
    for (std::size_t z = 0; z < cases[k].size(); z++)
      expected[{0, static_cast<int>(z)}] = cases[k][z];
    EXPECT_EQ(printed(pdf, upright), expected) << k;
  }
}

TEST_F(PdfE2E, AnEmptyFileGivesOneEmptyPage) {
  write_file(dir / "01_25.txt", "");
  const command_result r = pdf_run(dir, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "01_25.pdf: 1 Seite\n");
  EXPECT_EQ(info(dir / "01_25.pdf", "Pages"), "1");
  EXPECT_TRUE(printed(dir / "01_25.pdf", upright).empty());
  EXPECT_TRUE(qpdf_accepts(dir / "01_25.pdf"));
}

TEST_F(PdfE2E, WithoutArgumentsEveryMonthFileOfTheFolderInNameOrder) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt");
  for (const char* n : {"02_24.TXT", "01_24.txt", "13_24.txt", "note.txt", "12_23.Txt"})
    write_file(dir / n, text);
  const command_result r = pdf_run(dir, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "01_24.pdf: 2 Seiten\n02_24.pdf: 2 Seiten\n12_23.pdf: 2 Seiten\n");
  EXPECT_FALSE(fs::exists(dir / "13_24.pdf"));
  EXPECT_FALSE(fs::exists(dir / "note.pdf"));

  fs::create_directories(tmp.path / "empty");
  const command_result none = pdf_run(tmp.path / "empty", {});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("Keine Monatsdatei"), std::string::npos) << none.err;
}

// A month file's name on a FIFO or a folder in the listed folder: it is
// looked at before it is opened, so the run neither blocks nor reads it.
TEST_F(PdfE2E, InTheFolderAMonthNameThatIsNoFileIsRefusedToo) {
  write_file(dir / "01_24.txt", slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  ASSERT_EQ(mkfifo((dir / "02_24.txt").c_str(), 0666), 0);
  fs::create_directories(dir / "03_24.txt");
  const command_result r = pdf_run(dir, {});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "01_24.pdf: 2 Seiten\n");
  EXPECT_EQ(r.err,
            "02_24.txt: ist eine Pipe (FIFO) oder ein Socket, keine Datei\n"
            "03_24.txt: ist ein Ordner, keine Datei\n");
  EXPECT_FALSE(fs::exists(dir / "02_24.pdf"));
  EXPECT_FALSE(fs::exists(dir / "03_24.pdf"));
}

// A separator line wider than the text still wraps, and the PDF's line
// says so and how many dashes fit, upright and on its side: as many as the
// text width (the page less 2.5 cm each side) holds of the dash's width on
// the page. A long line of words wraps without a word.
TEST_F(PdfE2E, SeparatorLinesTooLongAreToldWithTheDashesThatFit) {
  const auto dashes = [](int n) { return "Titel\r\n" + std::string(n, '-') + "\r\n"; };
  write_file(dir / "probe.txt", dashes(60));
  ASSERT_EQ(pdf_run(dir, {"probe.txt"}).status, 0);
  double dash = 0;
  for (const pdf_word& w : pdf_words(dir / "probe.pdf"))
    if (w.text == std::string(60, '-')) dash = (w.x1 - w.x0) / 60;
  ASSERT_GT(dash, 0);
  const double margins = 2 * 2.5 / 2.54 * 72;
  for (const bool quer : {false, true}) {
    SCOPED_TRACE(quer ? "quer" : "hochkant");
    const int fit = static_cast<int>(std::floor(((quer ? 841.89 : 595.28) - margins) / dash));
    write_file(dir / "fits.txt", dashes(fit));
    write_file(dir / "long.txt", dashes(fit + 1));
    write_file(dir / "words.txt", "Titel\r\n" + std::string(300, 'w') + " -\r\n");
    std::vector<std::string> args = {"fits.txt", "long.txt", "words.txt"};
    if (quer) args.insert(args.begin(), "--quer");
    const command_result r = pdf_run(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "fits.pdf: 1 Seite\nlong.pdf: 1 Seite: die Trennlinien sind zu lang, " +
                         std::string(quer ? "quer" : "hochkant") + " passen " +
                         std::to_string(fit) + " Striche\nwords.pdf: 1 Seite\n");
    // The long line wrapped: its last dash stands on a line of its own,
    // below the others.
    std::vector<std::pair<std::string, double>> runs;
    for (const pdf_word& w : pdf_words(dir / "long.pdf"))
      if (w.text.find_first_not_of('-') == std::string::npos) runs.emplace_back(w.text, w.y0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, std::string(fit, '-'));
    EXPECT_EQ(runs[1].first, "-");
    EXPECT_GT(runs[1].second, runs[0].second);
  }
}

// A folder named (or dropped onto the program) stands for the month files
// in it, as a run in that folder takes them; a file named is set whatever
// its name.
TEST_F(PdfE2E, AFolderNamedMeansItsMonthFiles) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "02_24_n5.txt");
  fs::create_directories(dir / "kal");
  for (const char* n : {"02_24.txt", "01_24.TXT", "notiz.txt", "02_24 - Kopie.txt"})
    write_file(dir / "kal" / n, text);
  write_file(dir / "02_24 - Kopie.txt", text);
  fs::create_directories(dir / "leer");
  const command_result r = pdf_run(dir, {"kal", "02_24 - Kopie.txt", "leer/", "kal/notiz.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "kal/01_24.pdf: 2 Seiten\nkal/02_24.pdf: 2 Seiten\n02_24 - Kopie.pdf: 2 Seiten\n"
            "kal/notiz.pdf: 2 Seiten\n");
  EXPECT_EQ(r.err, "leer/: keine Monatsdatei (MM_JJ.txt) in diesem Ordner\n");
  EXPECT_FALSE(fs::exists(dir / "kal" / "02_24 - Kopie.pdf"));

  // With --jahr, the folder's years.
  for (int m = 3; m <= 12; m++) write_file(dir / "kal" / month_file_name(m, "24"), text);
  const command_result year = pdf_run(dir / "kal", {"--jahr", "."});
  EXPECT_EQ(year.status, 0) << year.err;
  EXPECT_EQ(year.out, "./Kalender_24.pdf: 24 Seiten\n");
}

TEST_F(PdfE2E, WhatIsNoFileIsRefusedWithItsNameAndTheOthersAreStillDone) {
  const std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  write_file(dir / "01_24.txt", text);
  fs::create_directories(dir / "folder.txt");
  ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
  const int s = bound_socket(dir / "sock.txt");
  ASSERT_GE(s, 0);
  // A device node of this folder's own (the numbers of the null device);
  // only root may make one.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((dir / "device.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  // One byte more than the largest file read; sparse, so it takes no room.
  { std::ofstream large(dir / "large.txt", std::ios::binary); }
  fs::resize_file(dir / "large.txt", (64u << 20) + 1);
  write_file(dir / "already.pdf", "%PDF-1.4\n");

  std::vector<std::string> args = {"missing.txt", "folder.txt",  "fifo.txt", "sock.txt",
                                   "large.txt",   "already.pdf", "01_24.txt"};
  if (root) args.push_back("device.txt");
  const command_result r = pdf_run(dir, args);
  close(s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "01_24.pdf: 2 Seiten\n");
  std::string expected =
      "missing.txt: Datei nicht gefunden\n"
      "folder.txt: keine Monatsdatei (MM_JJ.txt) in diesem Ordner\n"
      "fifo.txt: ist eine Pipe (FIFO) oder ein Socket, keine Datei\n"
      "sock.txt: ist eine Pipe (FIFO) oder ein Socket, keine Datei\n"
      "large.txt: ist größer als 64 MB, keine Monatsdatei\n"
      "already.pdf: ist schon ein PDF\n";
  if (root) expected += "device.txt: ist ein Gerät, keine Datei\n";
  EXPECT_EQ(r.err, expected);
  // Nothing was written for them, and nothing is left beside them.
  std::vector<std::string> left = {"01_24.pdf",  "01_24.txt",   "fifo.txt", "large.txt",
                                   "folder.txt", "already.pdf", "sock.txt"};
  if (root) left.push_back("device.txt");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names(), left);
  EXPECT_EQ(slurp(dir / "already.pdf"), "%PDF-1.4\n");
}

// A file the user may not read, or that lies in a folder the user may not
// pass, is refused with that cause.
TEST_F(PdfE2E, AFileTheUserMayNotReadIsRefused) {
  write_file(dir / "secret.txt", "x\r\n");
  fs::permissions(dir / "secret.txt", fs::perms::none);
  fs::create_directory(dir / "locked");
  write_file(dir / "locked" / "01_24.txt", "x\r\n");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir, fs::perms::all);
  fs::permissions(tmp.path, fs::perms::all);
  // Root reads every file: the run is then another user's.
  std::vector<std::string> argv;
  if (geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  argv.insert(argv.end(), {OHNE_PDF_PROGRAM, "secret.txt", "locked/01_24.txt"});
  command_options options;
  options.cwd = dir;
  const command_result r = run_command(argv, options);
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "secret.txt: läßt sich nicht lesen: keine Leserechte\n"
            "locked/01_24.txt: läßt sich nicht lesen: keine Leserechte\n");
  EXPECT_FALSE(fs::exists(dir / "secret.pdf"));
}

TEST_F(PdfE2E, AFailedWriteKeepsTheOldPdf) {
  // Notes that hardly compress: 400 lines of letters in no order.
  std::string text;
  std::uint32_t state = 1;
  for (int line = 0; line < 400; line++) {
    for (int k = 0; k < 60; k++) {
      state = state * 1103515245u + 12345u;
      text += static_cast<char>('a' + (state >> 16) % 26);
    }
    text += "\r\n";
  }
  write_file(dir / "01_24.txt", text);
  write_file(dir / "01_24.pdf", "alte Fassung");
  // Files of at most 2 KiB: the new PDF (more than 10 KiB) cannot be written
  // whole.
  const command_result r = pdf_run(dir, {"01_24.txt"}, 2048);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "01_24.pdf: läßt sich nicht speichern: kein Platz mehr auf dem Datenträger (eine "
            "ältere Datei bleibt, wie sie war)\n");
  EXPECT_EQ(slurp(dir / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(names(), (std::vector<std::string>{"01_24.pdf", "01_24.txt"}));
  // Without the limit the same file becomes its PDF.
  EXPECT_EQ(pdf_run(dir, {"01_24.txt"}).status, 0);
  EXPECT_GT(fs::file_size(dir / "01_24.pdf"), 10u << 10);
}

TEST_F(PdfE2E, AnUnknownOptionIsRefusedBeforeAnyFile) {
  write_file(dir / "01_24.txt", "x\r\n");
  const command_result r = pdf_run(dir, {"--hoch", "01_24.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tepa-pdf: unbekannte Angabe \"--hoch\" (Hilfe: tepa-pdf --help)\n");
  EXPECT_FALSE(fs::exists(dir / "01_24.pdf"));
  // After "--" a name that starts with a dash is a file.
  write_file(dir / "-x.txt", "x\r\n");
  EXPECT_EQ(pdf_run(dir, {"--", "-x.txt"}).out, "-x.pdf: 1 Seite\n");
}

}  // namespace
