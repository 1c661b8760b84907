#include "pdf/month_names.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "text/dos_names.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_month_file(std::string_view name) {
  if (name.size() != 9 || !is_digit(name[0]) || !is_digit(name[1]) || name[2] != '_' ||
      !is_digit(name[3]) || !is_digit(name[4]))
    return false;
  const int month = (name[0] - '0') * 10 + (name[1] - '0');
  return month >= 1 && month <= 12 && dos_same_name(name.substr(5), ".txt");
}

std::vector<std::string> month_files(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return !is_month_file(name); });
  std::sort(names.begin(), names.end());
  return names;
}

std::string pdf_path(std::string_view path, std::string_view separators) {
  const std::size_t separator = path.find_last_of(separators);
  const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= name) dot = path.size();
  if (dos_same_name(path.substr(dot), ".pdf")) return {};
  std::string pdf(path.substr(0, dot));
  pdf += ".pdf";
  return pdf;
}

std::vector<year_files> years_of(const std::vector<std::string>& paths, std::string_view separators,
                                 std::vector<std::string>& others) {
  std::map<std::string, std::vector<std::string>> by_pdf;
  for (const std::string& path : paths) {
    const std::size_t separator = path.find_last_of(separators);
    const std::size_t name = separator == std::string::npos ? 0 : separator + 1;
    if (!is_month_file(std::string_view(path).substr(name))) {
      others.push_back(path);
      continue;
    }
    by_pdf[path.substr(0, name) + "Kalender_" + path.substr(name + 3, 2) + ".pdf"].push_back(path);
  }
  std::vector<year_files> years;
  for (auto& [pdf, months] : by_pdf) {
    // By the month's two digits, which follow the folder part.
    const std::size_t name = pdf.size() - std::string_view("Kalender_JJ.pdf").size();
    std::stable_sort(months.begin(), months.end(),
                     [name](const std::string& a, const std::string& b) {
                       return a.compare(name, 2, b, name, 2) < 0;
                     });
    years.push_back({pdf, std::move(months)});
  }
  return years;
}
