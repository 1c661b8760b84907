// tepa-pdf's files as archives and screen readers take them (PDF/A-2a):
// each requirement these pages touch, read back with qpdf and poppler, and
// the embedded font checked against its own tables with fontTools.
//
//   header and trailer (6.1.2, 6.1.3)             FileFrameAndTrailer
//   streams and filters (6.1.7), no encryption,
//   no transparency, no actions (6.2.10, 6.5)      NothingAnArchiveRefuses
//   output intent and device colours (6.2.3, 6.2.4) OutputIntentIsSrgb
//   fonts embedded, widths, TrueType encoding,
//   ToUnicode (6.2.11.4 to 6.2.11.7)               FontIsEmbeddedWithItsOwnWidths
//   XMP and document information (6.6.2, 6.6.3)   MetadataRepeatTheInformation
//   MarkInfo, structure, artifacts, language
//   (6.7.2, 6.7.3)                                  TheStructureReadsTitleAndDays,
//                                                   EveryMarkIsInAMarkedSequence
//   implementation limits (6.1.13)                 ALongTitleIsCut
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The object that `key` of object `object`'s dictionary refers to ("3").
std::string referred(const fs::path& pdf, const std::string& object, const std::string& key) {
  const std::string dict = run_command({"qpdf", "--show-object=" + object, pdf.string()}).out;
  std::smatch m;
  return std::regex_search(dict, m, std::regex(key + " ([0-9]+) 0 R")) ? m[1].str() : "";
}

std::string show(const fs::path& pdf, const std::string& object) {
  return run_command({"qpdf", "--show-object=" + object, pdf.string()}).out;
}

std::string stream_data(const fs::path& pdf, const std::string& object) {
  return run_command({"qpdf", "--show-object=" + object, "--filtered-stream-data", pdf.string()})
      .out;
}

std::string root_of(const fs::path& pdf) { return referred(pdf, "trailer", "/Root"); }

struct PdfArchive : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path;
  fs::path pdf = dir / "01_24.pdf";
  std::string text = slurp(fs::path(OHNE_FIXTURES) / "01_24_n90.txt");
  void SetUp() override {
    write_file(dir / "01_24.txt", text);
    ASSERT_EQ(pdf_run(dir, {"01_24.txt"}).status, 0);
  }
};

TEST_F(PdfArchive, FileFrameAndTrailer) {
  const std::string bytes = slurp(pdf);
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 10), "%PDF-1.7\n%");
  for (int k = 10; k < 14; k++) EXPECT_GE(static_cast<unsigned char>(bytes[k]), 128) << k;
  EXPECT_EQ(bytes[14], '\n');
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
  const std::string trailer = show(pdf, "trailer");
  std::smatch id;
  ASSERT_TRUE(std::regex_search(
      trailer, id, std::regex("/ID \\[ *<([0-9a-fA-F]{32})> *<([0-9a-fA-F]{32})> *\\]")))
      << trailer;
  EXPECT_EQ(id[1].str(), id[2].str());
  EXPECT_EQ(trailer.find("/Encrypt"), std::string::npos) << trailer;
  EXPECT_EQ(pdf_info(pdf, "Encrypted"), "no");
  const command_result check = run_command({"qpdf", "--check", pdf.string()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(PdfArchive, NothingAnArchiveRefuses) {
  const std::string json = run_command({"qpdf", "--json", "--json-key=qpdf", pdf.string()}).out;
  ASSERT_NE(json.find("\"obj:1 0 R\""), std::string::npos) << json.substr(0, 300);
  // Every filter is Flate; no stream lives in an outside file.
  std::size_t filters = 0;
  for (std::size_t p = 0; (p = json.find("\"/Filter\": ", p)) != std::string::npos; p++) {
    filters++;
    EXPECT_EQ(json.compare(p + 11, 14, "\"/FlateDecode\""), 0) << json.substr(p, 40);
  }
  EXPECT_GE(filters, 3u);  // the pages' text, the font, the profile
  for (const char* key :
       {"\"/F\":", "\"/FFilter\"", "\"/FDecodeParms\"", "\"/Encrypt\"", "\"/SMask\"", "\"/Group\"",
        "\"/CA\"", "\"/ca\"", "\"/BM\"", "\"/ExtGState\"", "\"/JavaScript\"", "\"/JS\"", "\"/AA\"",
        "\"/OpenAction\"", "\"/EmbeddedFiles\"", "\"/Annots\""})
    EXPECT_EQ(json.find(key), std::string::npos) << key;
}

TEST_F(PdfArchive, OutputIntentIsSrgb) {
  const std::string catalog = show(pdf, root_of(pdf));
  std::smatch intent;
  ASSERT_TRUE(std::regex_search(
      catalog, intent,
      std::regex(
          "/OutputIntents \\[ *<< ([^\\]]*)/DestOutputProfile ([0-9]+) 0 R([^\\]]*)>> *\\]")))
      << catalog;
  const std::string entries = intent[1].str() + intent[3].str();
  EXPECT_NE(entries.find("/S /GTS_PDFA1"), std::string::npos) << entries;
  EXPECT_NE(entries.find("/OutputConditionIdentifier (sRGB IEC61966-2.1)"), std::string::npos);
  const std::string profile_dict = show(pdf, intent[2].str());
  EXPECT_NE(profile_dict.find("/N 3"), std::string::npos) << profile_dict;
  const std::string profile = stream_data(pdf, intent[2].str());
  ASSERT_GE(profile.size(), 128u);
  const auto be32 = [&](std::size_t at) {
    unsigned long v = 0;
    for (std::size_t k = 0; k < 4; k++) v = v << 8 | static_cast<unsigned char>(profile[at + k]);
    return v;
  };
  EXPECT_EQ(be32(0), profile.size());                    // its own length
  EXPECT_EQ(profile.substr(36, 4), "acsp");              // an ICC profile
  EXPECT_EQ(profile.substr(16, 4), "RGB ");              // of three components
  EXPECT_LE(static_cast<unsigned char>(profile[8]), 4);  // version 4 at most
  // The pages paint in grey alone, which the RGB intent covers; no other
  // device space is named.
  for (const auto& page : page_streams(pdf))
    for (const std::string& stream : page)
      for (const char* op : {" rg\n", " RG\n", " k\n", " K\n", " cs\n", " CS\n", " sc\n", " scn\n",
                             " gs\n", " Do\n", " sh\n"})
        EXPECT_EQ(stream.find(op), std::string::npos) << op << stream;
}

TEST_F(PdfArchive, FontIsEmbeddedWithItsOwnWidths) {
  const std::string fonts = run_command({"pdffonts", pdf.string()}).out;
  std::istringstream rows(fonts);
  std::string row;
  int count = 0;
  while (std::getline(rows, row)) {
    if (row.empty() || row.starts_with("name") || row.starts_with("---")) continue;
    count++;
    EXPECT_TRUE(std::regex_search(row, std::regex(" TrueType +WinAnsi +yes +yes +yes "))) << row;
  }
  EXPECT_EQ(count, 1) << fonts;

  const std::string tree = referred(pdf, root_of(pdf), "/Pages");
  const std::string font_object = referred(pdf, tree, "/F1");
  const std::string font = show(pdf, font_object);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(font, m, std::regex("/BaseFont /([A-Z]{6}\\+[A-Za-z]+)"))) << font;
  const std::string base = m[1].str();
  EXPECT_NE(font.find("/Encoding /WinAnsiEncoding"), std::string::npos) << font;
  EXPECT_NE(font.find("/Subtype /TrueType"), std::string::npos) << font;
  EXPECT_NE(font.find("/FirstChar 32"), std::string::npos) << font;
  EXPECT_NE(font.find("/LastChar 255"), std::string::npos) << font;
  EXPECT_NE(font.find("/ToUnicode"), std::string::npos) << font;
  ASSERT_TRUE(std::regex_search(font, m, std::regex("/Widths \\[([0-9 ]*)\\]"))) << font;
  std::vector<int> widths;
  std::istringstream numbers(m[1].str());
  for (int w; numbers >> w;) widths.push_back(w);
  ASSERT_EQ(widths.size(), 224u);

  const std::string descriptor_object = referred(pdf, font_object, "/FontDescriptor");
  const std::string descriptor = show(pdf, descriptor_object);
  EXPECT_NE(descriptor.find("/FontName /" + base), std::string::npos) << descriptor;
  ASSERT_TRUE(std::regex_search(descriptor, m, std::regex("/Flags ([0-9]+)"))) << descriptor;
  const int flags = std::stoi(m[1].str());
  EXPECT_EQ(flags & 32, 32);  // nonsymbolic
  EXPECT_EQ(flags & 4, 0);    // not symbolic
  const std::string program_object = referred(pdf, descriptor_object, "/FontFile2");
  ASSERT_FALSE(program_object.empty()) << descriptor;
  const fs::path ttf = dir / "font.ttf";
  write_file(ttf, stream_data(pdf, program_object));

  // The font program's own advance of each code's character (through its
  // Windows Unicode cmap, which a nonsymbolic TrueType font must have), in
  // thousandths of the em, and its PostScript name.
  const char* script = R"py(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
cmap = f['cmap'].getcmap(3, 1).cmap
upem = f['head'].unitsPerEm
above = [0x20AC,0,0x201A,0x0192,0x201E,0x2026,0x2020,0x2021,0x02C6,0x2030,0x0160,0x2039,0x0152,0,
         0x017D,0,0,0x2018,0x2019,0x201C,0x201D,0x2022,0x2013,0x2014,0x02DC,0x2122,0x0161,0x203A,
         0x0153,0,0x017E,0x0178]
print(f['name'].getDebugName(6))
for code in range(32, 256):
    u = above[code - 0x80] if 0x80 <= code < 0xA0 else (0 if code == 0x7F else code)
    print(code, round(f['hmtx'][cmap[u]][0] * 1000 / upem) if u else '-')
)py";
  const command_result r = run_command({"/usr/bin/python3", "-c", script, ttf.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string name;
  std::getline(lines, name);
  EXPECT_EQ(base.substr(7), name);
  for (int code; lines >> code;) {
    std::string width;
    lines >> width;
    if (width == "-") continue;  // a code the encoding leaves empty, never shown
    EXPECT_EQ(widths[code - 32], std::stoi(width)) << "code " << code;
  }
}

TEST_F(PdfArchive, TextComesBackAsTheFilesCharacters) {
  // Every printable character of the encoding, copied back out through the
  // font's ToUnicode map.
  const std::string utf8_all = run_command({"/usr/bin/python3", "-c",
                                            "import sys; sys.stdout.write(bytes(range(0xA1, 0x100))"
                                            ".decode('cp1252') + '\\u20ac\\u2026\\u201e\\u0160')"})
                                   .out;
  // In lines of ten characters, none of them wider than the page.
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < utf8_all.size();) {
    std::size_t end = k;
    for (int n = 0; n < 10 && end < utf8_all.size(); n++) do
        end++;
      while (end < utf8_all.size() && (static_cast<unsigned char>(utf8_all[end]) & 0xC0) == 0x80);
    lines.push_back(utf8_all.substr(k, end - k));
    k = end;
  }
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  write_file(dir / "zeichen.txt", file);
  ASSERT_EQ(pdf_run(dir, {"zeichen.txt"}).status, 0);
  const std::string back = run_command({"pdftotext", (dir / "zeichen.pdf").string(), "-"}).out;
  std::vector<std::string> back_lines;
  std::istringstream read(back);
  for (std::string line; std::getline(read, line) && !line.empty();) back_lines.push_back(line);
  EXPECT_EQ(back_lines, lines);
}

TEST_F(PdfArchive, MetadataRepeatTheInformation) {
  const std::string catalog = show(pdf, root_of(pdf));
  const std::string metadata = referred(pdf, root_of(pdf), "/Metadata");
  ASSERT_FALSE(metadata.empty()) << catalog;
  const std::string dict = show(pdf, metadata);
  EXPECT_NE(dict.find("/Type /Metadata"), std::string::npos) << dict;
  EXPECT_NE(dict.find("/Subtype /XML"), std::string::npos) << dict;
  EXPECT_EQ(dict.find("/Filter"), std::string::npos) << dict;  // plain, for any reader
  const std::string xmp = stream_data(pdf, metadata);
  EXPECT_TRUE(xmp.starts_with("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"))
      << xmp;
  EXPECT_TRUE(xmp.ends_with("<?xpacket end=\"w\"?>")) << xmp;
  EXPECT_NE(xmp.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << xmp;
  EXPECT_NE(xmp.find("<pdfaid:conformance>A</pdfaid:conformance>"), std::string::npos) << xmp;
  // The title as the document information has it, and its language.
  const std::string title = pdf_info(pdf, "Title");
  EXPECT_EQ(title, "Monatskalender Januar 2024");
  EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">" + title + "</rdf:li>"), std::string::npos)
      << xmp;
  EXPECT_NE(xmp.find("<dc:language><rdf:Bag><rdf:li>de-DE</rdf:li></rdf:Bag>"), std::string::npos)
      << xmp;
  EXPECT_NE(catalog.find("/Lang (de-DE)"), std::string::npos) << catalog;
  // No date in either, so the same file gives the same bytes.
  EXPECT_EQ(pdf_info(pdf, "CreationDate"), "");
  EXPECT_EQ(pdf_info(pdf, "ModDate"), "");
  EXPECT_EQ(xmp.find("Date"), std::string::npos) << xmp;
  const std::string info = show(pdf, referred(pdf, "trailer", "/Info"));
  EXPECT_EQ(info.find("Date"), std::string::npos) << info;

  // March, with its umlaut, in both.
  write_file(dir / "03_24.txt", "KALENDER FUER DAS JAHR 2024 UND DEN MONAT MAERZ\r\n");
  ASSERT_EQ(pdf_run(dir, {"03_24.txt"}).status, 0);
  const fs::path march = dir / "03_24.pdf";
  EXPECT_EQ(pdf_info(march, "Title"), "Monatskalender M\xC3\xA4rz 2024");
  EXPECT_NE(stream_data(march, referred(march, root_of(march), "/Metadata"))
                .find(">Monatskalender M\xC3\xA4rz 2024<"),
            std::string::npos);
}

TEST_F(PdfArchive, TheStructureReadsTitleAndDays) {
  EXPECT_EQ(pdf_info(pdf, "Tagged"), "yes");
  const std::string catalog = show(pdf, root_of(pdf));
  EXPECT_NE(catalog.find("/MarkInfo << /Marked true >>"), std::string::npos) << catalog;
  EXPECT_NE(catalog.find("/StructTreeRoot"), std::string::npos) << catalog;
  // The title line a heading, each day line a paragraph, in the file's
  // order; no separator, no mark, no label.
  std::string expected = "Document\n";
  bool first = true;
  std::istringstream file(text);
  int days = 0;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
    if (a == std::string::npos || line[a] == '-') continue;
    expected += first ? "  H1 (block)\n" : "  P (block)\n";
    expected += "    \"" + line.substr(a, b + 1 - a) + "\"\n";
    days += first ? 0 : 1;
    first = false;
  }
  EXPECT_EQ(days, 36);
  EXPECT_EQ(run_command({"pdfinfo", "-struct-text", pdf.string()}).out, expected);

  // A note a user added is a paragraph, a wrapped one a single paragraph
  // across the page it breaks onto, one with tabs a paragraph of words.
  std::string notes = "KALENDER FUER DAS JAHR 2024 UND DEN MONAT JANUAR\r\n";
  for (int k = 1; k < 44; k++) notes += "Zeile " + std::to_string(k) + "\r\n";
  const std::string long_note = "Notiz" + std::string(60, ' ') + std::string(200, 'x') + " Ende";
  notes += long_note + "\r\n" + std::string(90, '-') + "\r\nNotiz\tnach\tTabs\r\n";
  write_file(dir / "notiz.txt", notes);
  ASSERT_EQ(pdf_run(dir, {"notiz.txt"}).status, 0);
  ASSERT_EQ(pdf_info(dir / "notiz.pdf", "Pages"), "2");
  const std::string tree =
      run_command({"pdfinfo", "-struct-text", (dir / "notiz.pdf").string()}).out;
  const std::regex element("\n  (H1|P) \\(block\\)\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(tree.begin(), tree.end(), element),
                          std::sregex_iterator()),
            46)
      << tree;
  EXPECT_NE(tree.find("\"Zeile 43\"\n  P (block)\n    \"Notiz"), std::string::npos) << tree;
  EXPECT_NE(tree.find("Ende\""), std::string::npos) << tree;
  // Words either side of a tab stay apart.
  EXPECT_NE(tree.find("\"Notiz nach Tabs\""), std::string::npos) << tree;
}

// Whatever a page draws lies in a marked-content sequence: text in its
// element's, separator lines, cut marks and labels in artifacts.
TEST_F(PdfArchive, EveryMarkIsInAMarkedSequence) {
  const auto pages = page_streams(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (const auto& page : pages) {
    ASSERT_EQ(page.size(), 3u);  // text, cut marks, label
    for (const std::string& stream : page) {
      int depth = 0, drawn = 0;
      std::istringstream lines(stream);
      for (std::string line; std::getline(lines, line);) {
        if (line.ends_with(" BDC") || line.ends_with(" BMC")) {
          EXPECT_EQ(depth, 0) << stream;  // one level, no nesting
          depth++;
        } else if (line == "EMC") {
          depth--;
        } else if (line.ends_with(" Tj") || line.ends_with("'") || line.ends_with(" S")) {
          drawn++;
          EXPECT_EQ(depth, 1) << line;
        }
      }
      EXPECT_EQ(depth, 0) << stream;
      EXPECT_GT(drawn, 0) << stream;
    }
    EXPECT_TRUE(page[1].starts_with("/Artifact BMC\n")) << page[1];
    EXPECT_TRUE(page[2].starts_with("/Artifact <</Type /Pagination /Subtype /Footer>> BDC\n"))
        << page[2];
  }
}

// A title is cut to 500 characters, in the document information and the
// metadata alike, far below the length a PDF string may have.
TEST_F(PdfArchive, ALongTitleIsCut) {
  write_file(dir / "lang.txt", std::string(40000, 'x') + "\r\n");
  ASSERT_EQ(pdf_run(dir, {"lang.txt"}).status, 0);
  const fs::path p = dir / "lang.pdf";
  EXPECT_EQ(pdf_info(p, "Title"), std::string(500, 'x'));
  const std::string xmp = stream_data(p, referred(p, root_of(p), "/Metadata"));
  EXPECT_NE(xmp.find(">" + std::string(500, 'x') + "<"), std::string::npos);
  EXPECT_EQ(run_command({"qpdf", "--check", p.string()}).status, 0);
}

}  // namespace
