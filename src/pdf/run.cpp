#include "pdf/run.h"

#include <string_view>

#include "host/pdf_host.h"
#include "host/replace.h"
#include "pdf/layout.h"
#include "pdf/month_names.h"
#include "pdf/pdf_writer.h"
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

// The German reason a file could not be read, for its message.
const char* reason(read_result r) {
  switch (r) {
    case read_result::missing:
      return "Datei nicht gefunden";
    case read_result::folder:
      return "ist ein Ordner, keine Datei";
    case read_result::not_a_file:
      return "ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)";
    case read_result::too_large:
      return "ist größer als 64 MB, keine Monatsdatei";
    default:
      return "läßt sich nicht lesen";
  }
}

// Makes the file at `path` a PDF beside it in the pages of `m`, and prints
// its line ("01_24.pdf: 2 Seiten"). Returns whether the PDF is in place;
// when not, a message naming the file and the reason is printed, and an
// older PDF of that name is as it was.
bool convert(const std::string& path, const page_geometry& m) {
  const std::string target = pdf_path(path, path_separators());
  if (target.empty()) {
    print_message(path + ": ist schon ein PDF");
    return false;
  }
  std::string contents;
  if (const read_result r = read_file(path, contents); r != read_result::ok) {
    print_message(path + ": " + reason(r));
    return false;
  }
  const std::vector<std::string> lines = winansi_lines(contents);
  std::string pdf;
  const int pages = write_pdf(set_lines(lines, m), m, title_of(lines, path), pdf);
  if (!replace_whole(host_replace(), target, pdf)) {
    print_message(target + ": läßt sich nicht speichern (eine ältere Datei bleibt, wie sie war)");
    return false;
  }
  print_line(target + ": " + std::to_string(pages) + (pages == 1 ? " Seite" : " Seiten"));
  return true;
}

}  // namespace

int tepa_pdf(const std::vector<std::string>& args) {
  bool landscape = false;
  bool options = true;
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--quer") {
      landscape = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      print_message("Unbekannte Angabe " + arg + ". Aufruf: tepa-pdf [--quer] [DATEI...]");
      return 1;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    files = month_files(names_in_folder());
    if (files.empty()) {
      print_message("Keine Monatsdatei (MM_JJ.txt) in diesem Ordner.");
      return 1;
    }
  }
  const page_geometry m = a4(landscape);
  bool all_done = true;
  for (const std::string& file : files) all_done = convert(file, m) && all_done;
  return all_done ? 0 : 1;
}
