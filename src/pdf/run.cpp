#include "pdf/run.h"

#include <algorithm>
#include <string_view>

#include "host/pdf_host.h"
#include "host/replace.h"
#include "host/standard_text.h"
#include "host/text_out.h"
#include "pdf/file_messages.h"
#include "pdf/layout.h"
#include "pdf/month_names.h"
#include "pdf/month_part.h"
#include "pdf/options.h"
#include "pdf/page_marks.h"
#include "pdf/pdf_writer.h"
#include "pdf/unicode_text.h"
#include "pdf/winansi.h"

namespace {

// The document's title: the first line with more than blanks and tabs, its
// words one blank apart (as a reader's title bar shows it); for a file
// without such a line, the file's name from `path` in WinAnsiEncoding.
std::string title_of(const std::vector<std::string>& lines, const std::string& path) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  for (const std::string& line : lines) {
    std::string title;
    for (std::size_t i = 0; i < line.size();) {
      if (is_blank(line[i])) {
        i++;
        continue;
      }
      std::size_t end = i;
      while (end < line.size() && !is_blank(line[end])) end++;
      if (!title.empty()) title += ' ';
      title.append(line, i, end - i);
      i = end;
    }
    if (!title.empty()) return title;
  }
  const std::size_t separator = path.find_last_of(path_separators());
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const std::vector<std::string> name_lines = winansi_lines(name);
  return name_lines.empty() ? std::string() : name_lines.front();
}

// Reads the file at `path` as lines of WinAnsiEncoding into `lines`; a
// file that a byte-order mark declares Unicode (UTF-16 as Notepad saves
// "Unicode", or UTF-8) is read as that. Returns whether the file could be
// used: read whole, and text; when not, a message naming the file and the
// reason is printed.
bool read_text(const std::string& path, std::vector<std::string>& lines) {
  std::string contents;
  if (const read_result r = read_file(path, contents); r != read_result::ok) {
    print_message(path + ": " + read_failure(r));
    return false;
  }
  from_marked_unicode(contents);
  if (const char* why = not_text(contents)) {
    print_message(path + ": " + why);
    return false;
  }
  lines = winansi_lines(contents);
  return true;
}

// The most dashes a line may hold on the pages of `m` without wrapping, as
// the layout sets them: found by setting lines of dashes, so that it
// follows the font's widths and the page's geometry.
int dashes_that_fit(const page_geometry& m) {
  const auto fits = [&m](int n) { return set_lines({std::string(n, '-')}, m).size() == 1; };
  int low = 0, high = 1;  // fits(low); whether fits(high) is still open
  while (fits(high)) {
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    (fits(mid) ? low : high) = mid;
  }
  return low;
}

// The note for a month whose separator lines (lines of dashes only) are
// wider than the text and so wrap, each over two lines or more: how many
// dashes fit; empty when none is too long.
std::string long_separator_note(const std::vector<std::vector<std::string>>& texts,
                                const page_geometry& m) {
  std::size_t longest = 0;
  for (const std::vector<std::string>& lines : texts)
    for (const std::string& line : lines)
      if (!line.empty() && line.find_first_not_of('-') == std::string::npos)
        longest = std::max(longest, line.size());
  const int fit = dashes_that_fit(m);
  if (longest <= static_cast<std::size_t>(fit)) return {};
  return std::string(": die Trennlinien sind zu lang, ") +
         (m.width > m.height ? "quer" : "hochkant") + " passen " + std::to_string(fit) + " Striche";
}

// Puts `pdf`, a file of `pages` pages, at `target` through the replacement
// and prints its line ("01_24.pdf: 2 Seiten"), `note` after it. Returns
// whether it is in place; when not, a message naming the file and the
// cause is printed, and an older file of that name is as it was.
bool save_pdf(const std::string& target, const std::string& pdf, int pages,
              const std::string& note) {
  replace_outcome outcome;
  if (!replace_whole(host_replace(), target, pdf, &outcome)) {
    print_message(save_failure(target, outcome));
    return false;
  }
  print_line(target + ": " + std::to_string(pages) + (pages == 1 ? " Seite" : " Seiten") + note);
  return true;
}

// Makes the file at `path` a PDF beside it in the pages of `m`, with cut
// marks and labels when `marks` and week numbers when `week_numbers`, and
// prints its line. Its title is "Monatskalender M\xE4rz 2025" by its title
// line, else that line itself or its name. Returns whether the PDF is in
// place; when not, a message naming the file and the reason is printed,
// and an older PDF of that name is as it was.
bool convert(const std::string& path, const page_geometry& m, bool marks, bool week_numbers) {
  const std::string target = pdf_path(path, path_separators());
  if (target.empty()) {
    print_message(path + ": ist schon ein PDF");
    return false;
  }
  std::vector<std::string> lines;
  if (!read_text(path, lines)) return false;
  std::string pdf;
  std::vector<pdf_part> parts;
  parts.push_back(month_part(lines, m, week_numbers));
  const std::string& month_year = parts.front().month_year;
  const std::string title =
      month_year.empty() ? title_of(lines, path) : "Monatskalender " + month_year;
  const int pages = write_pdf(parts, m, title, marks, pdf);
  return save_pdf(target, pdf, pages, long_separator_note({lines}, m));
}

// Makes the twelve month files of `year` one PDF, each month from a new
// page on, as convert makes each of them. The PDF holds whole years only:
// it is written only when every month has its file and each of them could
// be read; otherwise the message names the months it lacks (the files that
// could not be used are named by their own messages before it), and an
// older PDF of that name stays as it was.
bool convert_year(const year_files& year, const page_geometry& m, bool marks, bool week_numbers) {
  std::vector<std::vector<std::string>> texts(year.months.size());
  std::vector<std::string> lacking;
  for (std::size_t k = 0; k < texts.size(); k++) {
    if (year.months[k].empty() || !read_text(year.months[k], texts[k]))
      lacking.emplace_back(german_month(static_cast<int>(k) + 1));
  }
  if (!lacking.empty()) {
    print_message(year.pdf + ": nicht geschrieben, es " +
                  (lacking.size() == 1 ? "fehlt " : "fehlen ") + listed(lacking));
    return false;
  }
  std::vector<pdf_part> parts;
  for (const std::vector<std::string>& lines : texts)
    parts.push_back(month_part(lines, m, week_numbers));
  // "Monatskalender 2024" by the year of its first month's title, else the
  // PDF's own name ("Kalender_24").
  const std::string& first = parts.front().month_year;
  std::string title = first.empty() ? "Kalender_" + year.year
                                    : "Monatskalender " + first.substr(first.rfind(' ') + 1);
  std::string pdf;
  const int pages = write_pdf(parts, m, title, marks, pdf);
  return save_pdf(year.pdf, pdf, pages, long_separator_note(texts, m));
}

// A file a run takes, or a folder named that holds no month file.
struct taken {
  std::string path;
  bool empty_folder = false;
};

// The files a run takes, in the order named: each file named, whatever its
// name; for a folder named, the month files in it, as a run in that folder
// would take them; without names, the working folder's month files.
std::vector<taken> files_to_take(const std::vector<std::string>& named) {
  std::vector<taken> files;
  if (named.empty()) {
    for (std::string& name : month_files(folder_entries({}))) files.push_back({std::move(name)});
    return files;
  }
  for (const std::string& path : named) {
    if (!names_a_folder(path)) {
      files.push_back({path});
      continue;
    }
    const std::vector<std::string> months = month_files(folder_entries(path));
    if (months.empty()) files.push_back({path, true});
    for (const std::string& name : months)
      files.push_back({path_in(path, name, path_separators())});
  }
  return files;
}

// The message for a folder named that holds no month file.
void no_month_files_in(const std::string& folder) {
  print_message(folder + ": keine Monatsdatei (MM_JJ.txt) in diesem Ordner");
}

}  // namespace

int tepa_pdf(const std::vector<std::string>& args) {
  pdf_options options;
  std::string unknown;
  switch (read_options(args, host_option_mark(), options, unknown)) {
    case options_answer::help: {
      std::string text;
      for (const std::string& line : pdf_help_text(host_option_mark())) text += line + "\n";
      return answer_question("tepa-pdf", text);
    }
    case options_answer::version:
      return answer_question("tepa-pdf", pdf_version_text() + "\n");
    case options_answer::unknown:
      return refuse_option("tepa-pdf", unknown);
    case options_answer::run:
      break;
  }
  const std::vector<taken> files = files_to_take(options.files);
  if (files.empty()) {
    print_message("Keine Monatsdatei (MM_JJ.txt) in diesem Ordner.");
    return 1;
  }
  const page_geometry m = a4(options.landscape);
  const bool marks = !options.plain;
  bool all_done = true;
  if (options.year) {
    // A month file named stands for its year: the twelve month files of
    // that year in its folder.
    std::vector<std::string> paths, others;
    for (const taken& file : files) {
      if (file.empty_folder) {
        no_month_files_in(file.path);
        all_done = false;
      } else {
        paths.push_back(file.path);
      }
    }
    std::vector<year_files> years = years_of(paths, path_separators(), others);
    for (const std::string& other : others) {
      print_message(other + ": ist keine Monatsdatei (MM_JJ.txt) und gehört zu keinem Jahr");
      all_done = false;
    }
    for (year_files& year : years) {
      fill_from_folder(year, folder_entries(year.folder));
      all_done = convert_year(year, m, marks, options.week_numbers) && all_done;
    }
  } else {
    for (const taken& file : files) {
      if (file.empty_folder) no_month_files_in(file.path);
      all_done =
          !file.empty_folder && convert(file.path, m, marks, options.week_numbers) && all_done;
    }
  }
  // After the last PDF, each folder written in puts its new names on the
  // disk, so that they stand after a power cut too.
  if (!sync_replaced_folders(host_replace())) {
    print_message("Die neuen Dateinamen lassen sich nicht auf dem Datenträger sichern.");
    all_done = false;
  }
  return all_done ? 0 : 1;
}
