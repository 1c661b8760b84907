// The XMP metadata of tepa-pdf's files as a reader or an archive's checker
// takes them: parsed as XML by their namespaces, not matched as text, so
// that a packet that is not well formed, a namespace misspelt or a title
// whose characters are escaped or encoded wrong shows as what a reader of
// the metadata would get.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// The fields a reader takes from the metadata, one a line, read with
// Python's XML parser by namespace: the title in the default language, the
// document's language and the PDF/A part and conformance it claims.
const char* read_xmp = R"py(
import sys
import xml.etree.ElementTree as ET
rdf = '{http://www.w3.org/1999/02/22-rdf-syntax-ns#}'
dc = '{http://purl.org/dc/elements/1.1/}'
aid = '{http://www.aiim.org/pdfa/ns/id/}'
lang = '{http://www.w3.org/XML/1998/namespace}lang'
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == '{adobe:ns:meta/}xmpmeta', root.tag
d = root.find(rdf + 'RDF').find(rdf + 'Description')
assert d.get(rdf + 'about') == '', d.attrib
titles = {li.get(lang): li.text for li in d.find(dc + 'title').find(rdf + 'Alt')}
sys.stdout.buffer.write(titles['x-default'].encode('utf-8') + b'\n')
print(d.find(dc + 'language').find(rdf + 'Bag').find(rdf + 'li').text)
print(d.find(aid + 'part').text)
print(d.find(aid + 'conformance').text)
)py";

// The metadata stream of `pdf`, through the catalog's /Metadata.
std::string metadata_of(const fs::path& pdf) {
  std::smatch m;
  const std::string trailer = run_command({"qpdf", "--show-object=trailer", pdf.string()}).out;
  if (!std::regex_search(trailer, m, std::regex("/Root ([0-9]+) 0 R"))) return {};
  const std::string catalog =
      run_command({"qpdf", "--show-object=" + m[1].str(), pdf.string()}).out;
  if (!std::regex_search(catalog, m, std::regex("/Metadata ([0-9]+) 0 R"))) return {};
  return run_command(
             {"qpdf", "--show-object=" + m[1].str(), "--filtered-stream-data", pdf.string()})
      .out;
}

// The title a file's first line gives its PDF comes back the same from the
// document information and from the metadata, whatever its characters:
// markup characters escaped, Latin-1 letters and a euro sign (two and three
// bytes of UTF-8) encoded, and the packet still well-formed XML in the
// namespaces a reader looks in.
TEST(PdfMetadata, TheTitleReadsTheSameInTheXmlOfTheMetadata) {
  struct row {
    const char* line;   // the file's first line (UTF-8)
    const char* title;  // the title a reader shows (UTF-8)
  } rows[] = {
      {"KALENDER FUER DAS JAHR 2024 UND DEN MONAT MAI", "Monatskalender Mai 2024"},
      {"Termine & Notizen <B\xC3\xBCro> f\xC3\xBCr 5 \xE2\x82\xAC",
       "Termine & Notizen <B\xC3\xBCro> f\xC3\xBCr 5 \xE2\x82\xAC"},
      {"a>b? \xE2\x80\x9E"
       "Zitat\xE2\x80\x9C \xC2\xBD",
       "a>b? \xE2\x80\x9E"
       "Zitat\xE2\x80\x9C \xC2\xBD"},
  };
  temp_dir tmp;
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    std::ofstream(tmp.path / "notiz.txt", std::ios::binary)
        << r.line << "\r\n01.05.24 Mittwoch\r\n";
    ASSERT_EQ(pdf_run(tmp.path, {"notiz.txt"}).status, 0);
    const fs::path pdf = tmp.path / "notiz.pdf";
    EXPECT_EQ(pdf_info(pdf, "Title"), r.title);
    const fs::path xmp = tmp.path / "xmp.xml";
    std::ofstream(xmp, std::ios::binary) << metadata_of(pdf);
    const command_result fields = run_command({"/usr/bin/python3", "-c", read_xmp, xmp.string()});
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_EQ(fields.out, std::string(r.title) + "\nde-DE\n2\nA\n");
  }
}

}  // namespace
