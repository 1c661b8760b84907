// The file names tepa-pdf works with: which files are month files, and
// where a file's PDF goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether `name` is a month file's name: MM_YY.txt with MM from 01 to 12,
// the extension in any letter case.
bool is_month_file(std::string_view name);

// The month files among `names`, sorted by name.
std::vector<std::string> month_files(std::vector<std::string> names);

// The path of the PDF beside `path`: the name's extension (from its last
// dot, where that is not the name's first character) replaced by ".pdf",
// or ".pdf" added to a name without one. `separators` holds the characters
// that end a folder in a path. Empty when the file is itself a PDF (its
// extension ".pdf" in any letter case), whose place that would be.
std::string pdf_path(std::string_view path, std::string_view separators);

// A year's month files and the PDF that holds them all.
struct year_files {
  std::string pdf;                  // "Kalender_JJ.pdf" in the files' folder
  std::vector<std::string> months;  // the month files, January first
};

// The years of the month files among `paths`, by each path's name (after
// its last character of `separators`): one for each folder and year JJ,
// its PDF "Kalender_JJ.pdf" in that folder, its files in the order of
// their months (files of one month in the order given), the years in the
// order of their PDFs' paths. The paths whose names are no month file's
// are left out, and put in `others` in the order given.
std::vector<year_files> years_of(const std::vector<std::string>& paths, std::string_view separators,
                                 std::vector<std::string>& others);
