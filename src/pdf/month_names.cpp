/*
 * Recognises month files by name, groups them by folder and year, and derives the paths of their
 * PDFs. years_of places the paths it is given; fill_from_folder then fills only months still
 * empty, so a given path wins over one found in the folder. month_of reads two digits unchecked,
 * so its callers let is_month_file pass the name first.
 */
#include "pdf/month_names.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "text/dos_names.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The month of a month file's name.
int month_of(std::string_view name) { return (name[0] - '0') * 10 + (name[1] - '0'); }

}  // namespace

bool is_month_file(std::string_view name) {
  // The length is tested first, which keeps the indexing below within the name.
  if (name.size() != 9 || !is_digit(name[0]) || !is_digit(name[1]) || name[2] != '_' ||
      !is_digit(name[3]) || !is_digit(name[4]))
    return false;
  const int month = month_of(name);
  return month >= 1 && month <= 12 && dos_same_name(name.substr(5), ".txt");
}

std::vector<std::string> month_files(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return !is_month_file(name); });
  // Sorts by month before year: "01_26.txt" comes before "02_25.txt".
  std::sort(names.begin(), names.end());
  return names;
}

std::string pdf_path(std::string_view path, std::string_view separators) {
  const std::size_t separator = path.find_last_of(separators);
  const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
  std::size_t dot = path.rfind('.');
  // A dot in a folder's name or at the start of the file's name begins no extension: "a.b/plan"
  // has its name at 4 and its dot at 1, so it becomes "a.b/plan.pdf".
  if (dot == std::string_view::npos || dot <= name) dot = path.size();
  if (dos_same_name(path.substr(dot), ".pdf")) return {};
  std::string pdf(path.substr(0, dot));
  pdf += ".pdf";
  return pdf;
}

std::string_view german_month(int m) {
  static constexpr std::string_view names[] = {"Januar",    "Februar", "März",     "April",
                                               "Mai",       "Juni",    "Juli",     "August",
                                               "September", "Oktober", "November", "Dezember"};
  return names[m - 1];
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); k++) {
    if (k > 0) text += k + 1 == names.size() ? " und " : ", ";
    text += names[k];
  }
  return text;
}

std::vector<year_files> years_of(const std::vector<std::string>& paths, std::string_view separators,
                                 std::vector<std::string>& others) {
  // The key joins folder and year, and the map's order becomes the order of the result. Folders
  // are compared as spelled, so "05_25.txt" and "./06_25.txt" give two entries.
  std::map<std::string, year_files> by_pdf;
  for (const std::string& path : paths) {
    const std::size_t separator = path.find_last_of(separators);
    const std::size_t name = separator == std::string::npos ? 0 : separator + 1;
    if (!is_month_file(std::string_view(path).substr(name))) {
      others.push_back(path);
      continue;
    }
    // `folder` keeps its closing separator, so names can be appended directly: "in/05_25.txt"
    // gives "in/", "25" and "in/Kalender_25.pdf".
    const std::string folder = path.substr(0, name), year = path.substr(name + 3, 2);
    const std::string pdf = folder + "Kalender_" + year + ".pdf";
    year_files& y = by_pdf[pdf];
    y.folder = folder;
    y.year = year;
    y.pdf = pdf;
    std::string& month = y.months[month_of(path.substr(name)) - 1];
    // A later path for the same month is dropped and does not go to `others`.
    if (month.empty()) month = path;
  }
  std::vector<year_files> years;
  for (auto& entry : by_pdf) years.push_back(std::move(entry.second));
  return years;
}

void fill_from_folder(year_files& year, const std::vector<std::string>& names) {
  // Where names differ only in the extension's case, capitals sort first, so "05_25.TXT" is taken
  // before "05_25.txt".
  for (const std::string& name : month_files(names)) {
    if (name.compare(3, 2, year.year) != 0) continue;
    std::string& month = year.months[month_of(name) - 1];
    if (month.empty()) month = year.folder + name;
  }
}

std::string path_in(const std::string& folder, const std::string& name,
                    std::string_view separators) {
  // The test for empty comes first because back() needs a character.
  if (folder.empty() || separators.find(folder.back()) != std::string_view::npos)
    return folder + name;
  return folder + separators.front() + name;
}
