// tepa-pdf --jahr: each year's month files as one PDF, its months in
// calendar order, each from a new sheet on, read back with pdfinfo,
// pdftotext and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The first line with words of page `page` (from 1), as pdftotext reads it.
std::string first_line(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string text = run_command({"pdftotext", "-f", p, "-l", p, pdf.string(), "-"}).out;
  std::size_t a = 0;
  while (a < text.size() && (text[a] == '\n' || text[a] == ' ')) a++;
  return words_of_line(text.substr(a, text.find('\n', a) - a));
}

// The words in the bottom margin of each page, one blank apart.
std::vector<std::string> labels(const fs::path& pdf, double height) {
  std::vector<std::string> found;
  for (const pdf_word& w : pdf_words(pdf)) {
    if (w.y0 < height - 56.693) continue;
    if (static_cast<int>(found.size()) <= w.page) found.resize(w.page + 1);
    found[w.page] += (found[w.page].empty() ? "" : " ") + w.text;
  }
  return found;
}

// A month file of `n` lines under the title the program gives `month` (in
// capitals) of `year`.
std::string short_month(const std::string& month, int year, int n) {
  std::string text =
      "KALENDER FUER DAS JAHR " + std::to_string(year) + " UND DEN MONAT " + month + "\r\n";
  for (int k = 2; k <= n; k++) text += "Zeile " + std::to_string(k) + "\r\n";
  return text;
}

const char* const titles[] = {"JANUAR", "FEBRUAR", "MAERZ",     "APRIL",   "MAI",      "JUNI",
                              "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};
const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                             "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

struct PdfYear : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path / "calendars";
  void SetUp() override { fs::create_directories(dir); }
  // The twelve month files of `year` at 90 dashes, as the program writes
  // them.
  void program_writes(const std::string& year) {
    run_options opt;
    opt.program = OHNE_PROGRAM;
    opt.cwd = dir;
    opt.input = "90\r" + year + "\r\x1b";
    ASSERT_TRUE(ended_normally(run_program(opt)));
  }
};

TEST_F(PdfYear, TheTwelveMonthsOf2024Are24A4PagesInCalendarOrder) {
  program_writes("2024");
  // Given in another order, in several letter cases: the months go in
  // calendar order all the same.
  std::vector<std::string> args = {"--jahr"};
  for (const int m : {12, 3, 1, 7, 2, 11, 4, 10, 5, 9, 6, 8}) {
    std::string name = month_file_name(m, "24");
    if (m == 7) {
      fs::rename(dir / name, dir / "07_24.TXT");
      name = "07_24.TXT";
    }
    args.push_back(name);
  }
  const command_result r = pdf_run(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Kalender_24.pdf: 24 Seiten\n");
  const fs::path pdf = dir / "Kalender_24.pdf";
  EXPECT_EQ(pdf_info(pdf, "Pages"), "24");
  EXPECT_EQ(pdf_info(pdf, "Title"), "Kalender 2024");
  EXPECT_EQ(run_command({"qpdf", "--check", pdf.string()}).status, 0);
  // Nothing but the one PDF.
  for (int m = 1; m <= 12; m++) {
    fs::path single = dir / month_file_name(m, "24");
    EXPECT_FALSE(fs::exists(single.replace_extension(".pdf"))) << single;
  }

  const std::vector<std::string> label = labels(pdf, 841.89);
  ASSERT_EQ(label.size(), 24u);
  for (int m = 1; m <= 12; m++) {
    SCOPED_TRACE(titles[m - 1]);
    const int first = 2 * m - 1;
    EXPECT_EQ(pdf_info(pdf, "size", first), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(pdf_info(pdf, "size", first + 1), "595.28 x 841.89 pts (A4)");
    EXPECT_EQ(first_line(pdf, first),
              std::string("KALENDER FUER DAS JAHR 2024 UND DEN MONAT ") + titles[m - 1]);
    EXPECT_EQ(label[first - 1], std::string(names[m - 1]) + " 2024 · Seite 1 von 2");
    EXPECT_EQ(label[first], std::string(names[m - 1]) + " 2024 · Seite 2 von 2");
  }

  // Page for page the month PDFs one after another: the same streams, the
  // cut marks of each month at the same places.
  ASSERT_EQ(pdf_run(dir, {}).status, 0);
  std::vector<std::vector<std::string>> months;
  for (int m = 1; m <= 12; m++) {
    fs::path single = dir / (m == 7 ? "07_24.TXT" : month_file_name(m, "24"));
    for (auto& page : page_streams(single.replace_extension(".pdf"))) months.push_back(page);
  }
  EXPECT_EQ(page_streams(pdf), months);
}

TEST_F(PdfYear, EachMonthBeginsOnANewSheetAndEachYearHasItsOwnFile) {
  // 2025: January of one page and March of 50 lines, two pages, the second
  // of five lines; in the same folder two months of 2024. Landscape too:
  // there the months of 2025 take one and two pages.
  write_file(dir / "03_25.txt", short_month("MAERZ", 2025, 50));
  write_file(dir / "01_25.txt", short_month("JANUAR", 2025, 3));
  write_file(dir / "02_24.txt", short_month("FEBRUAR", 2024, 3));
  write_file(dir / "01_24.txt", short_month("JANUAR", 2024, 3));
  write_file(dir / "notiz.txt", "kein Monat\r\n");
  const command_result r = pdf_run(dir, {"--jahr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Kalender_24.pdf: 2 Seiten\nKalender_25.pdf: 3 Seiten\n");
  const fs::path y25 = dir / "Kalender_25.pdf";
  EXPECT_EQ(first_line(y25, 1), "KALENDER FUER DAS JAHR 2025 UND DEN MONAT JANUAR");
  EXPECT_EQ(first_line(y25, 2), "KALENDER FUER DAS JAHR 2025 UND DEN MONAT MAERZ");
  EXPECT_EQ(first_line(y25, 3), "Zeile 46");
  EXPECT_EQ(labels(y25, 841.89),
            (std::vector<std::string>{"Januar 2025 · Seite 1 von 1", "März 2025 · Seite 1 von 2",
                                      "März 2025 · Seite 2 von 2"}));
  // January's only page has no cut marks; March's pages have theirs.
  const auto streams = page_streams(y25);
  ASSERT_EQ(streams.size(), 3u);
  EXPECT_EQ(streams[0].size(), 2u);  // text and label
  EXPECT_EQ(streams[1].size(), 3u);  // text, marks and label
  EXPECT_EQ(first_line(dir / "Kalender_24.pdf", 2),
            "KALENDER FUER DAS JAHR 2024 UND DEN MONAT FEBRUAR");

  const command_result quer = pdf_run(dir, {"--quer", "--jahr", "--schlicht"});
  EXPECT_EQ(quer.status, 0) << quer.err;
  EXPECT_EQ(quer.out, "Kalender_24.pdf: 2 Seiten\nKalender_25.pdf: 3 Seiten\n");
  for (int page = 1; page <= 3; page++)
    EXPECT_EQ(pdf_info(y25, "size", page), "841.89 x 595.28 pts (A4)") << page;
  EXPECT_TRUE(labels(y25, 595.28).empty());
}

TEST_F(PdfYear, RefusalsNameTheFileAndAYearWithOneIsNotWritten) {
  write_file(dir / "01_24.txt", short_month("JANUAR", 2024, 3));
  fs::create_directories(dir / "02_24.txt");
  write_file(dir / "01_25.txt", short_month("JANUAR", 2025, 3));
  write_file(dir / "Kalender_24.pdf", "alte Fassung");
  write_file(dir / "notiz.txt", "kein Monat\r\n");
  const command_result r =
      pdf_run(dir, {"--jahr", "notiz.txt", "02_24.txt", "01_24.txt", "01_25.txt", "fehlt.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Kalender_25.pdf: 1 Seite\n");
  EXPECT_EQ(r.err,
            "notiz.txt: ist keine Monatsdatei (MM_JJ.txt) und gehört zu keinem Jahr\n"
            "fehlt.txt: ist keine Monatsdatei (MM_JJ.txt) und gehört zu keinem Jahr\n"
            "02_24.txt: ist ein Ordner, keine Datei\n"
            "Kalender_24.pdf: nicht geschrieben, weil eine Monatsdatei fehlt\n");
  EXPECT_EQ(slurp(dir / "Kalender_24.pdf"), "alte Fassung");

  // A year's file in the folder of its months; an older one is replaced.
  fs::create_directories(dir / "kal");
  write_file(dir / "kal" / "05_24.txt", short_month("MAI", 2024, 3));
  const command_result sub = pdf_run(dir, {"--jahr", "kal/05_24.txt", "01_24.txt"});
  EXPECT_EQ(sub.status, 0) << sub.err;
  EXPECT_EQ(sub.out, "Kalender_24.pdf: 1 Seite\nkal/Kalender_24.pdf: 1 Seite\n");
  EXPECT_EQ(pdf_info(dir / "Kalender_24.pdf", "Pages"), "1");
  EXPECT_EQ(first_line(dir / "kal" / "Kalender_24.pdf", 1),
            "KALENDER FUER DAS JAHR 2024 UND DEN MONAT MAI");
}

}  // namespace
