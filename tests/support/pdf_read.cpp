/*
 * Runs pdfinfo, pdftotext and qpdf through run_command and picks the wanted parts out of their
 * output with regular expressions. Exit statuses are not looked at here, so output without a match
 * gives an empty result. pdf_run instead hands back the whole result of the program under test.
 */
#include "support/pdf_read.h"

#include <cstring>
#include <regex>
#include <utility>

#include "support/run_command.h"

namespace fs = std::filesystem;

std::string pdf_info(const fs::path& pdf, const std::string& field, int page) {
  std::vector<std::string> argv = {"pdfinfo"};
  std::string name = field;
  if (page > 0) {
    argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    // pdfinfo pads the page number with blanks, hence the " +". The field goes into the pattern
    // unescaped, so regex characters in it act as such.
    name = "Page +" + std::to_string(page) + " " + field;
  }
  argv.push_back(pdf.string());
  const std::string out = run_command(argv).out;
  const std::regex re("(^|\n)" + name + ": *([^\n]*)");
  std::smatch m;
  return std::regex_search(out, m, re) ? m[2].str() : "";
}

namespace {

// The text of pdftotext's XML with its character entities resolved.
std::string entities(std::string s) {
  const std::pair<const char*, const char*> e[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // "&amp;" comes last, so that "&amp;lt;" ends as "&lt;" and not as "<".
  for (const auto& [from, to] : e)
    for (std::size_t p; (p = s.find(from)) != std::string::npos;)
      s.replace(p, std::strlen(from), to);
  return s;
}

}  // namespace

std::vector<pdf_word> pdf_words(const fs::path& pdf) {
  const std::string out = run_command({"pdftotext", "-bbox", pdf.string(), "-"}).out;
  std::vector<pdf_word> words;
  const std::regex re(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  // Each page tag raises the count before its words follow, so the first page is 0.
  int page = -1;
  for (std::sregex_iterator it(out.begin(), out.end(), re), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[0].str().rfind("<page", 0) == 0) {
      page++;
      continue;
    }
    words.push_back(
        {page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), entities(m[5])});
  }
  return words;
}

std::vector<std::vector<std::string>> page_streams(const fs::path& pdf) {
  // "page 1: 5 0 R", "  content:", then one "    6 0 R" line a stream.
  const std::string out = run_command({"qpdf", "--show-pages", pdf.string()}).out;
  std::vector<std::vector<std::string>> pages;
  const std::regex re(R"re((^|\n)(page [0-9]+:|    ([0-9]+) 0 R))re");
  for (std::sregex_iterator it(out.begin(), out.end(), re), end; it != end; ++it) {
    // Group 3 matches only on a stream line; a "page N:" line leaves it unset and opens a new,
    // still empty list.
    if ((*it)[3].matched) {
      if (pages.empty()) break;
      pages.back().push_back(run_command({"qpdf", "--show-object=" + (*it)[3].str(),
                                          "--filtered-stream-data", pdf.string()})
                                 .out);
    } else {
      pages.emplace_back();
    }
  }
  return pages;
}

std::string words_of_line(const std::string& line) {
  std::string t;
  for (std::size_t i = 0; i < line.size(); i++) {
    if (line[i] == ' ' || line[i] == '\t') continue;
    // A blank is added only before a word that follows another, so "  a \t b " gives "a b". A
    // non-empty t also means i is at least 1, which keeps line[i - 1] in range.
    if (!t.empty() && (line[i - 1] == ' ' || line[i - 1] == '\t')) t += ' ';
    t += line[i];
  }
  return t;
}

command_result pdf_run(const fs::path& folder, const std::vector<std::string>& args,
                       long long file_size_limit) {
  std::vector<std::string> argv = {OHNE_PDF_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  command_options options;
  options.cwd = folder;
  options.file_size_limit = file_size_limit;
  return run_command(argv, options);
}
