// tepa-pdf's files read back with the PDF tools of the system (pdfinfo,
// pdftotext, qpdf), each run from an argument vector.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.h"

// One field of pdfinfo's report ("Pages", "PDF version"); with `page`, of
// that page's own lines ("size" for "Page    3 size"). Empty when the
// report lacks it.
std::string pdf_info(const std::filesystem::path& pdf, const std::string& field, int page = 0);

// A word as pdftotext -bbox reports it: its page (from 0) and its box in
// points from the page's top left corner.
struct pdf_word {
  int page;
  double x0, y0, x1, y1;
  std::string text;
};

// Every word of the file, page by page, in the order pdftotext reads them.
std::vector<pdf_word> pdf_words(const std::filesystem::path& pdf);

// The content streams of each page, decoded, in the order the page lists
// them (qpdf --show-pages, then each stream's filtered data).
std::vector<std::vector<std::string>> page_streams(const std::filesystem::path& pdf);

// The words of `line` one blank apart, as text extraction gives them.
std::string words_of_line(const std::string& line);

// tepa-pdf run in `folder` with `args`; with `file_size_limit` not negative,
// no file it writes may grow past that many bytes.
command_result pdf_run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       long long file_size_limit = -1);
