#include "support/month_facts.h"

#include <sys/wait.h>

#include <chrono>

std::string month_file_name(int m, const std::string& yy) {
  std::string name = m < 10 ? "0" : "";
  return name + std::to_string(m) + "_" + yy + ".txt";
}

std::uintmax_t month_file_size(int dashes, bool begins_on_montag) {
  return begins_on_montag ? 1052 + 41 * static_cast<std::uintmax_t>(dashes)
                          : 1025 + 40 * static_cast<std::uintmax_t>(dashes);
}

bool whole_size(std::uintmax_t size, int dashes) {
  return size == month_file_size(dashes, false) || size == month_file_size(dashes, true);
}

bool begins_on_montag(int y, int m) {
  using namespace std::chrono;
  return weekday{sys_days{year{y} / month{static_cast<unsigned>(m)} / 1}} == Monday;
}

bool ended_normally(const run_result& r) {
  return r.exited && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}

std::string upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}
