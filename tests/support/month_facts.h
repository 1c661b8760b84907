// Facts about month files and dialogues that several suites check against.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The file name of month m (1 to 12) of the year ending in the two digits yy,
// e.g. "03_24.txt".
std::string month_file_name(int m, const std::string& yy);

// The size of a whole month file with `dashes` dashes per separator line: 35
// days, or 36 when the month begins on a Montag.
std::uintmax_t month_file_size(int dashes, bool begins_on_monday);
// Whether `size` is one of the two sizes a whole month file can have.
bool whole_size(std::uintmax_t size, int dashes);
// Whether month m of `year` begins on a Montag (from the C++ calendar, not
// from the program's tables).
bool begins_on_monday(int year, int m);

// Letters a to z in upper case; every other byte stays.
std::string upper(std::string s);

// The year messages, as the console shows them after their leading blank.
inline const char* const below_1901 = "Es kann nur ab der Jahreszahl 1901 berechnet werden!";
inline const char* const above_2050 = "Es kann nur bis zur Jahreszahl 2050 berechnet werden!";

// What the dialogue makes of the keys typed at its two prompts.
struct dialogue_case {
  const char* name;
  const char* typed;    // every key typed, ESC last
  const char* refusal;  // the year message, or nullptr when the twelve files are made
  const char* yy;       // the two digits of the year whose files are made
};
// Both ends of the year range and one step beyond each, a year beyond 16
// bits, and no number at either prompt.
const std::vector<dialogue_case>& dialogue_cases();
void PrintTo(const dialogue_case& c, std::ostream* os);
