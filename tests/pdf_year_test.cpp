// tepa-pdf --jahr: each year's month files as one PDF, its months in
// calendar order, each from a new sheet on, read back with pdfinfo,
// pdftotext and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The twelve month files of `year` in `dir` but those of the months in
// `missing`, each of `lines(m)` lines under its title.
void write_year(const fs::path& dir, int year, const std::vector<int>& missing,
                const std::function<int(int)>& lines) {
  const std::string yy = std::to_string(year % 100);
  for (int m = 1; m <= 12; m++) {
    if (std::find(missing.begin(), missing.end(), m) != missing.end()) continue;
    write_file(dir / month_file_name(m, yy), short_month(titles[m - 1], year, lines(m)));
  }
}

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
  EXPECT_EQ(pdf_info(pdf, "Title"), "Monatskalender 2024");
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
  // 2025: March of 50 lines, two pages, the second of five lines; the other
  // months of three lines, a page each. In the same folder the twelve
  // months of 2024. Landscape too: there the months of 2025 take a page
  // each but March two.
  write_year(dir, 2025, {}, [](int m) { return m == 3 ? 50 : 3; });
  write_year(dir, 2024, {}, [](int) { return 3; });
  write_file(dir / "notiz.txt", "kein Monat\r\n");
  const command_result r = pdf_run(dir, {"--jahr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Kalender_24.pdf: 12 Seiten\nKalender_25.pdf: 13 Seiten\n");
  const fs::path y25 = dir / "Kalender_25.pdf";
  EXPECT_EQ(first_line(y25, 1), "KALENDER FUER DAS JAHR 2025 UND DEN MONAT JANUAR");
  EXPECT_EQ(first_line(y25, 3), "KALENDER FUER DAS JAHR 2025 UND DEN MONAT MAERZ");
  EXPECT_EQ(first_line(y25, 4), "Zeile 46");
  EXPECT_EQ(first_line(y25, 5), "KALENDER FUER DAS JAHR 2025 UND DEN MONAT APRIL");
  const std::vector<std::string> label = labels(y25, 841.89);
  ASSERT_EQ(label.size(), 13u);
  EXPECT_EQ(label[1], "Februar 2025 · Seite 1 von 1");
  EXPECT_EQ(label[2], "März 2025 · Seite 1 von 2");
  EXPECT_EQ(label[3], "März 2025 · Seite 2 von 2");
  EXPECT_EQ(label[12], "Dezember 2025 · Seite 1 von 1");
  // February's only page has no cut marks; March's pages have theirs.
  const auto streams = page_streams(y25);
  ASSERT_EQ(streams.size(), 13u);
  EXPECT_EQ(streams[1].size(), 2u);  // text and label
  EXPECT_EQ(streams[2].size(), 3u);  // text, marks and label
  EXPECT_EQ(first_line(dir / "Kalender_24.pdf", 2),
            "KALENDER FUER DAS JAHR 2024 UND DEN MONAT FEBRUAR");

  const command_result quer = pdf_run(dir, {"--quer", "--jahr", "--schlicht"});
  EXPECT_EQ(quer.status, 0) << quer.err;
  EXPECT_EQ(quer.out, "Kalender_24.pdf: 12 Seiten\nKalender_25.pdf: 13 Seiten\n");
  for (int page = 1; page <= 13; page++)
    EXPECT_EQ(pdf_info(y25, "size", page), "841.89 x 595.28 pts (A4)") << page;
  EXPECT_TRUE(labels(y25, 595.28).empty());
}

// A year PDF holds whole years: one whose month files are not all there
// and usable is not written, an older PDF of its name keeps every byte,
// and the message names the months it lacks. A month file named stands for
// its year in its folder; a name that is no month file's belongs to none.
TEST_F(PdfYear, AYearWithoutAllTwelveMonthsIsNotWritten) {
  const std::string old_pdf = "%PDF-1.7 alte Fassung mit 24 Seiten";
  struct row {
    const char* what;
    std::vector<int> missing;
    std::vector<std::string> args;  // after --jahr
    std::string err;
  };
  const std::vector<row> rows = {
      {"May missing", {5}, {}, "Kalender_27.pdf: nicht geschrieben, es fehlt Mai\n"},
      {"two missing", {5, 6}, {}, "Kalender_27.pdf: nicht geschrieben, es fehlen Mai und Juni\n"},
      {"three missing",
       {1, 3, 12},
       {"02_27.txt"},
       "Kalender_27.pdf: nicht geschrieben, es fehlen Januar, März und Dezember\n"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    temp_dir t;
    write_year(t.path, 2027, c.missing, [](int) { return 3; });
    write_file(t.path / "Kalender_27.pdf", old_pdf);
    std::vector<std::string> args = {"--jahr"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const command_result r = pdf_run(t.path, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(slurp(t.path / "Kalender_27.pdf"), old_pdf);
  }

  // One month file named: its whole year from its folder, which replaces
  // the older PDF; a month that cannot be used is named twice, by its own
  // message and as lacking from its year.
  write_year(dir, 2025, {}, [](int) { return 3; });
  write_file(dir / "Kalender_25.pdf", old_pdf);
  fs::create_directories(dir / "kal");
  write_year(dir / "kal", 2024, {}, [](int) { return 3; });
  fs::remove(dir / "kal" / "07_24.txt");
  fs::create_directories(dir / "kal" / "07_24.txt");
  write_file(dir / "kal" / "Kalender_24.pdf", old_pdf);
  write_file(dir / "notiz.txt", "kein Monat\r\n");
  const command_result r = pdf_run(dir, {"--jahr", "notiz.txt", "kal/02_24.txt", "05_25.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Kalender_25.pdf: 12 Seiten\n");
  EXPECT_EQ(r.err,
            "notiz.txt: ist keine Monatsdatei (MM_JJ.txt) und gehört zu keinem Jahr\n"
            "kal/07_24.txt: ist ein Ordner, keine Datei\n"
            "kal/Kalender_24.pdf: nicht geschrieben, es fehlt Juli\n");
  EXPECT_EQ(pdf_info(dir / "Kalender_25.pdf", "Pages"), "12");
  EXPECT_EQ(slurp(dir / "kal" / "Kalender_24.pdf"), old_pdf);
}

// The year's outline: one entry a month, each to that month's first page,
// opened by the viewer; the page labels name each page's month; the
// structure holds each month's title as a heading.
TEST(PdfYearOutline, EachMonthIsABookmarkAndNamesItsPages) {
  temp_dir tmp;
  run_options opt;
  opt.program = OHNE_PROGRAM;
  opt.cwd = tmp.path;
  opt.input = "90\r2025\r\x1b";
  ASSERT_TRUE(ended_normally(run_program(opt)));
  ASSERT_EQ(pdf_run(tmp.path, {"--jahr"}).status, 0);
  const fs::path pdf = tmp.path / "Kalender_25.pdf";
  ASSERT_EQ(pdf_info(pdf, "Pages"), "24");

  const std::string outline =
      run_command({"qpdf", "--json", "--json-key=outlines", pdf.string()}).out;
  const std::regex item("\"destpageposfrom1\": ([0-9]+),[^}]*\"title\": \"([^\"]*)\"");
  std::vector<std::string> found, expected;
  for (std::sregex_iterator it(outline.begin(), outline.end(), item), end; it != end; ++it)
    found.push_back((*it)[2].str() + " @" + (*it)[1].str());
  for (int m = 0; m < 12; m++)
    expected.push_back(std::string(names[m]) + " 2025 @" + std::to_string(2 * m + 1));
  EXPECT_EQ(found, expected) << outline;

  const std::string trailer = run_command({"qpdf", "--show-object=trailer", pdf.string()}).out;
  std::smatch root;
  ASSERT_TRUE(std::regex_search(trailer, root, std::regex("/Root ([0-9]+) 0 R"))) << trailer;
  const std::string catalog =
      run_command({"qpdf", "--show-object=" + root[1].str(), pdf.string()}).out;
  EXPECT_NE(catalog.find("/PageMode /UseOutlines"), std::string::npos) << catalog;

  // The entries as a reader walks them either way: from the root's /First
  // on by /Next, each /Prev the entry before it, none before the first and
  // no /Next after the last, which is the root's /Last.
  const auto object = [&](const std::string& number) {
    return run_command({"qpdf", "--show-object=" + number, pdf.string()}).out;
  };
  const auto link = [](const std::string& dict, const std::string& key) {
    std::smatch m;
    return std::regex_search(dict, m, std::regex(key + " ([0-9]+) 0 R")) ? m[1].str()
                                                                         : std::string();
  };
  const std::string outlines = link(catalog, "/Outlines");
  ASSERT_FALSE(outlines.empty()) << catalog;
  const std::string root_dict = object(outlines);
  std::string entry = link(root_dict, "/First"), before;
  for (int m = 0; m < 12; m++) {
    SCOPED_TRACE(names[m]);
    ASSERT_FALSE(entry.empty()) << root_dict;
    const std::string dict = object(entry);
    EXPECT_EQ(link(dict, "/Parent"), outlines) << dict;
    EXPECT_EQ(link(dict, "/Prev"), before) << dict;
    before = entry;
    entry = link(dict, "/Next");
  }
  EXPECT_EQ(entry, "");
  EXPECT_EQ(link(root_dict, "/Last"), before) << root_dict;

  const std::string labels =
      run_command({"qpdf", "--json", "--json-key=pagelabels", pdf.string()}).out;
  const std::regex range("\"index\": ([0-9]+),\\s*\"label\": \\{\\s*\"/P\": \"u:([^\"]*)\"");
  std::vector<std::string> ranges, expected_ranges;
  for (std::sregex_iterator it(labels.begin(), labels.end(), range), end; it != end; ++it)
    ranges.push_back((*it)[1].str() + " " + (*it)[2].str());
  for (int m = 0; m < 12; m++)
    expected_ranges.push_back(std::to_string(2 * m) + " " + names[m] + " 2025, Seite ");
  EXPECT_EQ(ranges, expected_ranges) << labels;

  const std::string tree = run_command({"pdfinfo", "-struct-text", pdf.string()}).out;
  std::vector<std::string> headings;
  const std::regex heading("  H1 \\(block\\)\n    \"([^\"]*)\"");
  for (std::sregex_iterator it(tree.begin(), tree.end(), heading), end; it != end; ++it)
    headings.push_back((*it)[1].str());
  ASSERT_EQ(headings.size(), 12u) << tree;
  EXPECT_EQ(headings[2], "KALENDER FUER DAS JAHR 2025 UND DEN MONAT  MAERZ");
}

}  // namespace
