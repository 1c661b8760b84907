// The names the PDF program works with: which files are month files, and
// where a file's PDF goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// MM_YY.txt with MM from 01 to 12, in any letter case.
bool ist_monatsdatei(std::string_view name);

// The month files among `namen`, in name order.
std::vector<std::string> monatsdateien(std::vector<std::string> namen);

// The PDF beside `pfad`: its name's extension (from its last dot, when the
// name has one after its first character) replaced by ".pdf". `trenner`
// holds the characters that end a folder in a path. Empty when the file is
// itself a PDF, whose place that would be.
std::string pdf_pfad(std::string_view pfad, std::string_view trenner);
