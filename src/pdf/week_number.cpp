/*
 * Labels a Monday's day line with its ISO week number. The line is checked step by step, and the
 * first mismatch gives an empty label; a date that passes goes on to the week calculation.
 * Weekdays, weeks and year boundaries all rest on one running day count, so they reduce to
 * differences of whole days.
 */
#include "pdf/week_number.h"

#include <cstddef>

namespace {

// The days from 1 March of year 0 (proleptic Gregorian) to the date.
long days_from_origin(int year, int month, int day) {
  // Counting the year from March puts the leap day last, so month lengths follow one formula:
  // April (1) gives 155 / 5 = 31 days, May (2) gives 308 / 5 = 61.
  const int y = month <= 2 ? year - 1 : year;
  const int shifted_month = month <= 2 ? month + 9 : month - 3;  // March is 0
  return 365L * y + y / 4 - y / 100 + y / 400 + (153 * shifted_month + 2) / 5 + day - 1;
}

// The weekday of the date, Monday 0 to Sunday 6. 1 March of year 0 was a
// Wednesday.
int weekday(int year, int month, int day) {
  return static_cast<int>((days_from_origin(year, month, day) + 2) % 7);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int two_digits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

int days_in_month(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

int iso_week(int year, int month, int day) {
  // The week's Thursday decides its year; week 1 holds that year's 4 January.
  const long thursday = days_from_origin(year, month, day) - weekday(year, month, day) + 3;
  // Starts one year ahead, as late December can belong there: for 30.12.2024 the Thursday is 2
  // January 2025, week 1 of 2025 begins that same Monday, and the result is 1.
  int week_year = year + 1;
  while (days_from_origin(week_year, 1, 4) - weekday(week_year, 1, 4) > thursday) week_year--;
  const long first_monday = days_from_origin(week_year, 1, 4) - weekday(week_year, 1, 4);
  return static_cast<int>((thursday - 3 - first_monday) / 7 + 1);
}

std::string week_label(std::string_view line, int title_year) {
  if (title_year <= 0) return {};
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line.size() - i < 8) return {};
  const std::string_view date = line.substr(i, 8);
  if (!is_digit(date[0]) || !is_digit(date[1]) || date[2] != '.' || !is_digit(date[3]) ||
      !is_digit(date[4]) || date[5] != '.' || !is_digit(date[6]) || !is_digit(date[7]))
    return {};
  // Rejects a four-digit year: in "30.12.2024" a '2' follows the eighth character.
  if (i + 8 < line.size() && line[i + 8] != ' ' && line[i + 8] != '\t') return {};
  // The weekday is the next word.
  const std::size_t word = line.find_first_not_of(" \t", i + 8);
  if (word == std::string_view::npos) return {};
  const std::size_t word_end = line.find_first_of(" \t", word);
  // When the word ends the line, word_end is npos and substr stops at the line's end.
  if (line.substr(word, word_end - word) != "Montag") return {};
  const int day = two_digits(date), month = two_digits(date.substr(3)),
            yy = two_digits(date.substr(6));
  int year = 0;
  // Title year 1999 with "00" gives 2000; other years leave 0.
  for (const int candidate : {title_year, title_year + 1})
    if (candidate % 100 == yy) year = candidate;
  // The month must be checked before days_in_month uses it as an index.
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
    return {};
  if (weekday(year, month, day) != 0) return {};
  return "KW " + std::to_string(iso_week(year, month, day));
}
