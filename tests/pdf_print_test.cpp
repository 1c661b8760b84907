// tepa-pdf's print set-up, read back with qpdf, pdfinfo and pdftotext: what
// the PDF asks of a reader's print dialog, its ID, the cut marks and labels
// of its pages and the pages without them (--schlicht), the answers to
// --help and --version, and when its own console window waits before a
// line would scroll away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/console_pages.h"
#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The sheet as the printing advice sets it up, in points.
struct sheet {
  const char* name;
  std::vector<std::string> option;  // what asks tepa-pdf for it
  double width, height;
  int lines;  // a page's lines
};
const sheet portrait{"hochkant", {}, 595.28, 841.89, 45};
const sheet landscape{"quer", {"--quer"}, 841.89, 595.28, 29};
constexpr double side_margin = 70.866, top_margin = 56.693, pitch = 16.1;

// The page's label: the words in its bottom margin, one blank apart.
std::string label_of(const std::vector<pdf_word>& words, int page, const sheet& s) {
  std::string label;
  for (const pdf_word& w : words)
    if (w.page == page && w.y0 > s.height - top_margin)
      label += (label.empty() ? "" : " ") + w.text;
  return label;
}

// The words of a page's text, its label left out.
std::vector<pdf_word> text_words(const std::vector<pdf_word>& words, int page, const sheet& s) {
  std::vector<pdf_word> text;
  for (const pdf_word& w : words)
    if (w.page == page && w.y0 <= s.height - top_margin) text.push_back(w);
  return text;
}

// A stroked line from (x0, y0) to (x1, y1), in the PDF's coordinates.
struct segment {
  double x0, y0, x1, y1;
};

// Every "x y m x y l S" of the streams.
std::vector<segment> segments_of(const std::vector<std::string>& streams) {
  std::vector<segment> found;
  const std::regex re(R"re(([-0-9.]+) ([-0-9.]+) m ([-0-9.]+) ([-0-9.]+) l S)re");
  for (const std::string& s : streams)
    for (std::sregex_iterator it(s.begin(), s.end(), re), end; it != end; ++it)
      found.push_back(
          {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return found;
}

// Lines "Zeile 1" to "Zeile n": every printed line holds a word, so a
// page's first and last line can be read back.
std::string numbered_lines(int n) {
  std::string text;
  for (int k = 1; k <= n; k++) text += "Zeile " + std::to_string(k) + "\r\n";
  return text;
}

// The uncompressed text streams of the pages of 01_24_n90.txt as tepa-pdf
// wrote them before pages had marks, kept as fixtures: "% Seite k" lines
// part them.
std::vector<std::string> fixture_pages(const char* name) {
  const std::string all = slurp(fs::path(OHNE_FIXTURES) / name);
  std::vector<std::string> pages;
  const std::regex re("% Seite [0-9]+\n");
  std::sregex_token_iterator it(all.begin(), all.end(), re, -1), end;
  for (; it != end; ++it)
    if (it->length() > 0) pages.push_back(*it);
  return pages;
}

// The ID strings of the trailer, as qpdf's JSON gives them ("b:" hex).
std::vector<std::string> ids_of(const fs::path& pdf) {
  const std::string json = run_command({"qpdf", "--json", "--json-key=qpdf", pdf.string()}).out;
  std::smatch m;
  const std::regex re(R"re("/ID": \[\s*"b:([0-9a-f]*)",\s*"b:([0-9a-f]*)"\s*\])re");
  if (!std::regex_search(json, m, re)) return {};
  return {m[1].str(), m[2].str()};
}

struct PdfPrint : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path / "calendars";
  void SetUp() override { fs::create_directories(dir); }
  // The month file of January 2024 at 90 dashes in the folder.
  void january() {
    write_file(dir / "01_24.txt", slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt"));
  }
  command_result run(std::vector<std::string> options, const std::string& file) {
    options.push_back(file);
    return pdf_run(dir, options);
  }
};

TEST_F(PdfPrint, TheCatalogAsksForItsOwnSizeOneSidedAndNamesGerman) {
  january();
  ASSERT_EQ(run({}, "01_24.txt").status, 0);
  const fs::path pdf = dir / "01_24.pdf";
  EXPECT_EQ(pdf_info(pdf, "PDF version"), "1.7");
  const std::string trailer = run_command({"qpdf", "--show-object=trailer", pdf.string()}).out;
  std::smatch root;
  ASSERT_TRUE(std::regex_search(trailer, root, std::regex("/Root ([0-9]+) 0 R"))) << trailer;
  const std::string catalog =
      run_command({"qpdf", "--show-object=" + root[1].str(), pdf.string()}).out;
  EXPECT_NE(catalog.find("/Type /Catalog"), std::string::npos) << catalog;
  EXPECT_NE(catalog.find("/Lang (de-DE)"), std::string::npos) << catalog;
  EXPECT_NE(catalog.find("/ViewerPreferences << /DisplayDocTitle true /Duplex /Simplex "
                         "/PickTrayByPDFSize true /PrintScaling /None >>"),
            std::string::npos)
      << catalog;
  const command_result check = run_command({"qpdf", "--check", pdf.string()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(PdfPrint, TheIdIsMadeFromTheContentAlone) {
  january();
  const std::string text = slurp(dir / "01_24.txt");
  // The same file in another folder, under a path of another length,
  // written a second later: the same bytes.
  const fs::path other = tmp.path / "anderer Ordner mit langem Namen";
  fs::create_directories(other);
  write_file(other / "01_24.txt", text);
  ASSERT_EQ(run({}, "01_24.txt").status, 0);
  ASSERT_EQ(pdf_run(other, {"01_24.txt"}).status, 0);
  EXPECT_EQ(slurp(dir / "01_24.pdf"), slurp(other / "01_24.pdf"));

  const std::vector<std::string> id = ids_of(dir / "01_24.pdf");
  ASSERT_EQ(id.size(), 2u);
  EXPECT_EQ(id[0].size(), 32u);  // 16 bytes
  EXPECT_EQ(id[0], id[1]);

  // One character other, the same length; the same file without marks: each
  // its own ID.
  std::string changed = text;
  changed[changed.find("Montag")] = 'N';
  write_file(dir / "changed.txt", changed);
  ASSERT_EQ(run({}, "changed.txt").status, 0);
  ASSERT_EQ(pdf_run(other, {"--schlicht", "01_24.txt"}).status, 0);
  const std::set<std::string> ids = {id[0], ids_of(dir / "changed.pdf").at(0),
                                     ids_of(other / "01_24.pdf").at(0)};
  EXPECT_EQ(ids.size(), 3u);
}

// Each sheet but a month's last is cut at the marks at its foot, each but
// its first at the marks at its head; butted together at those cuts, the
// last line of one sheet and the first of the next stand one line pitch
// apart, as on a page of their own.
TEST_F(PdfPrint, CutMarksSitWhereTheNextSheetsTextGoesOn) {
  // Portrait: 45, 45 and 10 lines; landscape: 29, 29, 29 and 13.
  write_file(dir / "zeilen.txt", numbered_lines(100));
  for (const sheet& s : {portrait, landscape}) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(run(s.option, "zeilen.txt").status, 0);
    const fs::path pdf = dir / "zeilen.pdf";
    const auto streams = page_streams(pdf);
    const auto words = pdf_words(pdf);
    const int pages = static_cast<int>(streams.size());
    ASSERT_EQ(pages, (100 + s.lines - 1) / s.lines);
    std::vector<double> head(pages, -1), foot(pages, -1);  // the cuts, from the top edge
    for (int p = 0; p < pages; p++) {
      SCOPED_TRACE("Seite " + std::to_string(p + 1));
      std::string drawn;
      for (const std::string& stream : streams[p]) drawn += stream;
      // Thin and grey, in a state of their own.
      EXPECT_TRUE(
          std::regex_search(drawn, std::regex(R"re(q\s+0\.3 w 0\.5 G\s+[-0-9.]+ [-0-9.]+ m)re")))
          << drawn;
      std::map<double, int> left, right;  // marks by height from the top edge
      for (const segment& g : segments_of(streams[p])) {
        EXPECT_DOUBLE_EQ(g.y0, g.y1);
        EXPECT_NEAR(g.x1 - g.x0, 22.677, 0.002);  // 8 mm
        const double from_top = std::round((s.height - g.y0) * 1000) / 1000;
        if (g.x1 < side_margin - 5)
          left[from_top]++;
        else if (g.x0 > s.width - side_margin + 5)
          right[from_top]++;
        else
          ADD_FAILURE() << "a mark in the text's width at x " << g.x0 << " to " << g.x1;
        EXPECT_GT(g.x0, 14.17);  // at least 5 mm from the edge
        EXPECT_LT(g.x1, s.width - 14.17);
      }
      EXPECT_EQ(left, right);
      std::map<double, int> expected;
      if (p > 0) expected[top_margin] = 1;
      if (p + 1 < pages) expected[std::round((top_margin + s.lines * pitch) * 1000) / 1000] = 1;
      EXPECT_EQ(left, expected);
      for (const auto& [y, n] : left) (y < s.height / 2 ? head : foot)[p] = y;
    }
    for (int p = 0; p + 1 < pages; p++) {
      SCOPED_TRACE("Seiten " + std::to_string(p + 1) + " und " + std::to_string(p + 2));
      const auto last = text_words(words, p, s), first = text_words(words, p + 1, s);
      ASSERT_FALSE(last.empty());
      ASSERT_FALSE(first.empty());
      // The words' lowest edges, a line's descent below its baseline: the
      // descent is the same on both sheets and drops out of the step.
      double last_bottom = 0, first_bottom = 1e9;
      for (const pdf_word& w : last) last_bottom = std::max(last_bottom, w.y1);
      for (const pdf_word& w : first) first_bottom = std::min(first_bottom, w.y1);
      EXPECT_EQ(last.back().text, std::to_string((p + 1) * s.lines));
      const double step = (foot[p] - last_bottom) + (first_bottom - head[p + 1]);
      EXPECT_NEAR(step, pitch, 0.01);
    }
  }
}

TEST_F(PdfPrint, EachPageIsLabelledWithItsMonthAndPlace) {
  january();
  // March's title spells it MAERZ; the label spells it as German does.
  std::string march = slurp(dir / "01_24.txt");
  march.replace(march.find("JANUAR"), 6, "MAERZ ");
  write_file(dir / "03_24.txt", march);
  write_file(dir / "notiz.txt", "Einkaufen\r\nBrot\r\n");
  struct label_case {
    const sheet& s;
    const char* file;
    std::vector<std::string> labels;
  };
  const std::vector<label_case> cases = {
      {portrait, "01_24.txt", {"Januar 2024 · Seite 1 von 2", "Januar 2024 · Seite 2 von 2"}},
      {portrait, "03_24.txt", {"März 2024 · Seite 1 von 2", "März 2024 · Seite 2 von 2"}},
      {landscape,
       "01_24.txt",
       {"Januar 2024 · Seite 1 von 3", "Januar 2024 · Seite 2 von 3",
        "Januar 2024 · Seite 3 von 3"}},
      {portrait, "notiz.txt", {"Seite 1 von 1"}},
  };
  for (const label_case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.s.name);
    ASSERT_EQ(run(c.s.option, c.file).status, 0);
    fs::path pdf = dir / c.file;
    pdf.replace_extension(".pdf");
    const auto words = pdf_words(pdf);
    std::vector<std::string> labels;
    for (int p = 0; p < static_cast<int>(c.labels.size()) + 1; p++) {
      const std::string label = label_of(words, p, c.s);
      if (!label.empty()) labels.push_back(label);
    }
    EXPECT_EQ(labels, c.labels);
    // In the middle of the sheet, at 8 pt where the text is at 14.
    double left = c.s.width, right = 0, label_height = 0, text_height = 0;
    for (const pdf_word& w : words) {
      if (w.page != 0) continue;
      if (w.y0 > c.s.height - top_margin) {
        left = std::min(left, w.x0);
        right = std::max(right, w.x1);
        label_height = w.y1 - w.y0;
      } else {
        text_height = w.y1 - w.y0;
      }
    }
    EXPECT_NEAR((left + right) / 2, c.s.width / 2, 0.5);
    EXPECT_NEAR(label_height / text_height, 8.0 / 14.0, 0.001);
  }
}

// `stream` without its marked-content operators (the lines that begin a
// sequence, BDC or BMC, and those that end one, EMC): what it draws.
std::string drawn(const std::string& stream) {
  std::string out;
  for (std::size_t start = 0, end; start < stream.size(); start = end + 1) {
    end = stream.find('\n', start);
    if (end == std::string::npos) end = stream.size();
    const std::string line = stream.substr(start, end - start);
    if (line == "EMC" || line.ends_with(" BDC") || line.ends_with(" BMC")) continue;
    out += line + '\n';
  }
  return out;
}

// Without marks and labels each page shows its text alone, byte for byte the
// stream tepa-pdf wrote before pages had them (but for the marks of its
// tagged structure, which draw nothing); with them, that stream is still
// the page's first.
TEST_F(PdfPrint, SchlichtLeavesThePagesAsAWordProcessorPrintsThem) {
  january();
  struct plain_case {
    const sheet& s;
    const char* fixture;
  };
  for (const plain_case& c : {plain_case{portrait, "01_24_n90_pages.txt"},
                              plain_case{landscape, "01_24_n90_quer_pages.txt"}}) {
    SCOPED_TRACE(c.s.name);
    const std::vector<std::string> expected = fixture_pages(c.fixture);
    std::vector<std::string> options = c.s.option;
    options.push_back("--schlicht");
    ASSERT_EQ(run(options, "01_24.txt").status, 0);
    const auto plain = page_streams(dir / "01_24.pdf");
    ASSERT_EQ(plain.size(), expected.size());
    for (std::size_t p = 0; p < plain.size(); p++) {
      ASSERT_EQ(plain[p].size(), 1u) << "Seite " << p + 1;
      EXPECT_EQ(drawn(plain[p][0]), expected[p]) << "Seite " << p + 1;
    }
    for (const pdf_word& w : pdf_words(dir / "01_24.pdf"))
      EXPECT_LE(w.y1, c.s.height - top_margin) << w.text;

    ASSERT_EQ(run(c.s.option, "01_24.txt").status, 0);
    const auto marked = page_streams(dir / "01_24.pdf");
    ASSERT_EQ(marked.size(), expected.size());
    for (std::size_t p = 0; p < marked.size(); p++) {
      ASSERT_EQ(marked[p].size(), 3u) << "Seite " << p + 1;  // text, marks, label
      EXPECT_EQ(drawn(marked[p][0]), expected[p]) << "Seite " << p + 1;
    }
  }
}

// The project's version, from its CMakeLists.txt.
std::string project_version() {
  const std::string cmake = slurp(fs::path(OHNE_FIXTURES) / ".." / ".." / "CMakeLists.txt");
  std::smatch m;
  return std::regex_search(cmake, m, std::regex(R"re(project\([^)]*VERSION ([0-9.]+))re"))
             ? m[1].str()
             : "";
}

TEST(PdfCommandLine, HelpAndVersionAnswerOnStandardOutput) {
  temp_dir tmp;
  write_file(tmp.path / "01_24.txt", "x\r\n");
  const std::string version = project_version();
  ASSERT_FALSE(version.empty());
  const std::vector<std::vector<std::string>> asks_for_help = {
      {"--help"}, {"-h"}, {"--help", "01_24.txt"}, {"--quer", "-h", "--unbekannt"}};
  for (const auto& args : asks_for_help) {
    SCOPED_TRACE(args.front() + " ... (" + std::to_string(args.size()) + ")");
    const command_result r = pdf_run(tmp.path, args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("tepa-pdf " + version + " ", 0), 0u) << r.out;
    for (const char* part : {"--quer", "--jahr", "--schlicht", " -- ", "DATEI", "--version"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
    EXPECT_FALSE(fs::exists(tmp.path / "01_24.pdf"));
  }
  const command_result v = pdf_run(tmp.path, {"--version", "01_24.txt"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.err, "");
  EXPECT_EQ(v.out, "tepa-pdf " + version + " (Monatskalender als PDF)\n");
  EXPECT_FALSE(fs::exists(tmp.path / "01_24.pdf"));

  // After "--" it is a file's name; an unknown option is a usage error,
  // status 2, named in one line that points to the help, and no file is
  // read, before or after it.
  const command_result file = pdf_run(tmp.path, {"--", "--help"});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "--help: Datei nicht gefunden\n");
  for (const char* wrong : {"--hilfe", "-q", "--Quer"}) {
    const command_result unknown = pdf_run(tmp.path, {"01_24.txt", wrong, "--quer"});
    EXPECT_EQ(unknown.status, 2) << wrong;
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "tepa-pdf: unbekannte Angabe \"" + std::string(wrong) +
                               "\" (Hilfe: tepa-pdf --help)\n");
    EXPECT_FALSE(fs::exists(tmp.path / "01_24.pdf"));
  }
}

// A console window as it scrolls: rows counted from the first the program
// wrote, the window showing rows `top` to `top` + height - 1.
struct scrolling_window {
  int height, width;
  long cursor = 0, top = 0;
  // Writes a line of `characters` characters and its line end.
  void write(int characters) {
    cursor += characters / width + 1;  // wrapped rows, then the line end
    if (cursor > top + height - 1) top = cursor - (height - 1);
  }
};

// The window waits exactly when the next line would scroll a line written
// since its last wait (or its start) out of sight, in windows of several
// sizes and with lines that wrap.
TEST(PdfConsoleWindow, WaitsJustBeforeAnUnreadLineWouldScrollAway) {
  struct window_case {
    int height, width;
    std::vector<int> lines;  // their lengths in characters
    int waits;               // how many times it waits; -1: as the model says
  };
  std::vector<int> list(24, 22), long_lines, mixed;
  for (int k = 0; k < 60; k++) long_lines.push_back(k % 3 == 0 ? 85 : k % 3 == 1 ? 80 : 79);
  for (int k = 0; k < 90; k++) mixed.push_back((k * 37) % 300);
  const std::vector<window_case> cases = {
      {25, 80, list, 0},
      {30, 80, list, 0},
      {24, 80, list, 1},
      {10, 80, list, 2},
      {2, 80, list, 23},
      {25, 80, long_lines, -1},
      {12, 60, mixed, -1},
      {3, 40, mixed, -1},
      // A first line taller than the window has nothing above it to keep.
      {3, 40, {200, 10, 10}, 1},
  };
  for (const window_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width));
    console_page page{c.height, c.width, 0};
    scrolling_window window{c.height, c.width};
    long unread = 0;  // the first row not yet seen in a wait
    int waits = 0;
    for (std::size_t k = 0; k < c.lines.size(); k++) {
      const bool wait = wait_before(page, std::string(c.lines[k], '-'));
      // What writing the line would do without a wait.
      scrolling_window after = window;
      after.write(c.lines[k]);
      const bool scrolls_unread = after.top > unread && window.cursor > unread;
      EXPECT_EQ(wait, scrolls_unread) << "line " << k + 1;
      if (wait) {
        waits++;
        unread = window.cursor;
      }
      window.write(c.lines[k]);
    }
    if (c.waits >= 0) {
      EXPECT_EQ(waits, c.waits);
    }
  }
  // A list of 24 lines fits a window of 25 rows, with the cursor on its
  // last row for the closing prompt; a 25th line waits.
  console_page page{25, 80, 0};
  for (int k = 0; k < 24; k++) EXPECT_FALSE(wait_before(page, "01_24.pdf: 2 Seiten")) << k;
  EXPECT_TRUE(wait_before(page, "01_25.pdf: 2 Seiten"));
  // Characters, not bytes: 79 umlauts fill one row of 80.
  std::string umlauts;
  for (int k = 0; k < 79; k++) umlauts += "\xC3\xA4";
  EXPECT_EQ(rows_of(umlauts, 80), 1);
  EXPECT_EQ(rows_of(std::string(80, 'x'), 80), 2);
  EXPECT_EQ(rows_of("", 80), 1);
  // No window, no wait.
  console_page none{};
  for (int k = 0; k < 100; k++) EXPECT_FALSE(wait_before(none, "x"));
}

}  // namespace
