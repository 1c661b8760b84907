// The ISO 8601 week numbers tepa-pdf --kw sets beside each Montag's line.
#pragma once

#include <string>
#include <string_view>

// The ISO 8601 week (1 to 53) of the date: weeks begin on Monday, and week
// 1 of a year is the one that holds its first Thursday, so the last days of
// December can lie in week 1 of the next year and the first days of
// January in week 52 or 53 of the year before.
int iso_week(int year, int month, int day);

// The label beside a month file's day line `line` when that day is a
// Monday: "KW 1"; empty for any other line. A day line begins with its
// date "TT.MM.JJ" and names its weekday ("Montag"); the century comes from
// `title_year`, the year of the month file's title, which the file's dates
// lie in or the year after (a December runs on into January). Empty too
// when `title_year` is 0, when the date is none, or when that day is no
// Monday.
std::string week_label(std::string_view line, int title_year);
