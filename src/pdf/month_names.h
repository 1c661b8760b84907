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
