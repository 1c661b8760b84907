// The file names tepa-pdf works with: which files are month files, and
// where a file's PDF goes.
#pragma once

#include <array>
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

// The German name of month `m` (1 to 12), UTF-8: "Januar", "März".
std::string_view german_month(int m);

// The names `names` as German prose lists them: "Mai", "Mai und Juni",
// "Mai, Juni und Juli"; empty for none.
std::string listed(const std::vector<std::string>& names);

// A year's month files and the PDF that holds them all.
struct year_files {
  std::string folder;  // the folder part of the files' paths; empty: the working folder
  std::string year;    // its two digits JJ
  std::string pdf;     // "Kalender_JJ.pdf" in that folder
  std::array<std::string, 12> months;  // each month's file, January first; empty: none yet
};

// The years of the month files among `paths`, by each path's name (after
// its last character of `separators`): one for each folder and year JJ,
// its PDF "Kalender_JJ.pdf" in that folder, each month's file the first
// path of that month given, the years in the order of their PDFs' paths.
// The paths whose names are no month file's are left out, and put in
// `others` in the order given.
std::vector<year_files> years_of(const std::vector<std::string>& paths, std::string_view separators,
                                 std::vector<std::string>& others);

// Gives each month of `year` that has no file yet the first of the month
// files among `names` (the names in the year's folder) that is of that
// month and year, by name order.
void fill_from_folder(year_files& year, const std::vector<std::string>& names);

// The path of the entry `name` in `folder` (empty: the working folder),
// joined by the first of `separators` unless `folder` ends in one of them.
std::string path_in(const std::string& folder, const std::string& name,
                    std::string_view separators);
