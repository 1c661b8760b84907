// Text copied out of tepa-pdf's files: every character of the codes 0x80
// to 0x9F, where the font's encoding is no Latin-1, comes back as itself
// through the font's map to Unicode, each on its own line; and the map
// itself, as a reader that trusts it reads it, gives every code of the
// encoding its character.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

TEST(PdfCopyBack, EachCharacterOfTheWindowsCodesComesBackAsItself) {
  // The UTF-8 of each code Windows-1252 gives a character, by Python.
  const command_result chars =
      run_command({"/usr/bin/python3", "-c",
                   "import sys\n"
                   "for b in range(0x80, 0xA0):\n"
                   "    try: sys.stdout.write(bytes([b]).decode('cp1252') + '\\n')\n"
                   "    except UnicodeDecodeError: pass\n"});
  ASSERT_EQ(chars.status, 0) << chars.err;
  std::vector<std::string> expected;
  std::string file;
  std::istringstream in(chars.out);
  for (std::string c; std::getline(in, c);) {
    expected.push_back("x" + c + "x");
    file += "x" + c + "x\r\n";
  }
  ASSERT_EQ(expected.size(), 27u);
  temp_dir tmp;
  std::ofstream(tmp.path / "zeichen.txt", std::ios::binary) << file;
  ASSERT_EQ(pdf_run(tmp.path, {"zeichen.txt"}).status, 0);
  const std::string back = run_command({"pdftotext", (tmp.path / "zeichen.pdf").string(), "-"}).out;
  std::vector<std::string> lines;
  std::istringstream read(back);
  for (std::string line; std::getline(read, line) && !line.empty();) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

// The object that `key` of object `object`'s dictionary refers to.
std::string referred(const fs::path& pdf, const std::string& object, const std::string& key) {
  const std::string dict = run_command({"qpdf", "--show-object=" + object, pdf.string()}).out;
  std::smatch m;
  return std::regex_search(dict, m, std::regex(key + " ([0-9]+) 0 R")) ? m[1].str() : "";
}

// The font's ToUnicode map read as a reader reads it: each bfrange and
// bfchar entry's hexadecimal codes, code by code.
std::map<unsigned, unsigned> unicode_map_of(const std::string& cmap) {
  std::map<unsigned, unsigned> map;
  const auto hex = [](const std::string& s) {
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
  };
  const std::regex range("<([0-9A-Fa-f]{2})> <([0-9A-Fa-f]{2})> <([0-9A-Fa-f]{4})>\n");
  const std::regex single("<([0-9A-Fa-f]{2})> <([0-9A-Fa-f]{4})>\n");
  // The text from `begin` to `end`, empty without them.
  const auto part = [&cmap](const std::string& begin, const std::string& end) {
    const std::size_t from = cmap.find(begin), to = cmap.find(end);
    return from == std::string::npos || to == std::string::npos || to < from
               ? std::string()
               : cmap.substr(from, to - from);
  };
  const std::string range_part = part("beginbfrange", "endbfrange");
  const std::string char_part = part("beginbfchar", "endbfchar");
  for (std::sregex_iterator it(range_part.begin(), range_part.end(), range), end; it != end; ++it)
    for (unsigned c = hex((*it)[1]); c <= hex((*it)[2]); c++)
      map[c] = hex((*it)[3]) + c - hex((*it)[1]);
  for (std::sregex_iterator it(char_part.begin(), char_part.end(), single), end; it != end; ++it)
    map[hex((*it)[1])] = hex((*it)[2]);
  return map;
}

TEST(PdfCopyBack, TheFontsMapGivesEveryCodeItsCharacter) {
  temp_dir tmp;
  std::ofstream(tmp.path / "x.txt", std::ios::binary) << "x\r\n";
  ASSERT_EQ(pdf_run(tmp.path, {"x.txt"}).status, 0);
  const fs::path pdf = tmp.path / "x.pdf";
  const std::string pages = referred(pdf, referred(pdf, "trailer", "/Root"), "/Pages");
  const std::string font = referred(pdf, pages, "/F1");
  const std::string to_unicode = referred(pdf, font, "/ToUnicode");
  ASSERT_FALSE(to_unicode.empty());
  const std::string cmap =
      run_command({"qpdf", "--show-object=" + to_unicode, "--filtered-stream-data", pdf.string()})
          .out;
  // Each code Windows-1252 gives a character, with its character, by Python.
  const command_result table =
      run_command({"/usr/bin/python3", "-c",
                   "for b in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)):\n"
                   "    try: print(b, ord(bytes([b]).decode('cp1252')))\n"
                   "    except UnicodeDecodeError: pass\n"});
  ASSERT_EQ(table.status, 0) << table.err;
  std::map<unsigned, unsigned> expected;
  std::istringstream in(table.out);
  for (unsigned code, unicode; in >> code >> unicode;) expected[code] = unicode;
  ASSERT_EQ(expected.size(), 95u + 27u + 96u);
  EXPECT_EQ(unicode_map_of(cmap), expected) << cmap;
}

}  // namespace
