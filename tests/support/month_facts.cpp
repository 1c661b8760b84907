/*
 * Gives suites the expected month file names and sizes, the weekday a month starts on and a table
 * of dialogue inputs with their outcomes. The sizes come from fixed formulas and the weekday from
 * std::chrono.
 */
#include "support/month_facts.h"

#include <chrono>

std::string month_file_name(int m, const std::string& yy) {
  std::string name = m < 10 ? "0" : "";
  return name + std::to_string(m) + "_" + yy + ".txt";
}

std::uintmax_t month_file_size(int dashes, bool begins_on_monday) {
  // The extra day adds 27 bytes and one more dash line: with 90 dashes 4742 bytes instead of 4625.
  return begins_on_monday ? 1052 + 41 * static_cast<std::uintmax_t>(dashes)
                          : 1025 + 40 * static_cast<std::uintmax_t>(dashes);
}

bool whole_size(std::uintmax_t size, int dashes) {
  return size == month_file_size(dashes, false) || size == month_file_size(dashes, true);
}

bool begins_on_monday(int y, int m) {
  using namespace std::chrono;
  // The parameter is y because year has to name the chrono type here.
  return weekday{sys_days{year{y} / month{static_cast<unsigned>(m)} / 1}} == Monday;
}

std::string upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

const std::vector<dialogue_case>& dialogue_cases() {
  // Each case sets exactly one of refusal and yy. 67437 is picked because 67437 - 65536 = 1901, a
  // valid year.
  static const std::vector<dialogue_case> cases = {
      {"Year1900", "90\r1900\r\x1b", below_1901, nullptr},
      {"Year1901", "90\r1901\r\x1b", nullptr, "01"},
      {"Year2050", "90\r2050\r\x1b", nullptr, "50"},
      {"Year2051", "90\r2051\r\x1b", above_2050, nullptr},
      // Beyond the 16-bit range the year saturates instead of wrapping to 1901.
      {"Year67437BeyondSixteenBits", "90\r67437\r\x1b", above_2050, nullptr},
      // A letter for the separator: the year input takes it and stores nothing.
      {"LetterForSeparator", "x\x1b", below_1901, nullptr},
      {"LettersForYear", "90\rzwei\r\x1b", below_1901, nullptr},
  };
  return cases;
}

void PrintTo(const dialogue_case& c, std::ostream* os) { *os << c.name; }
