// The colours of a page with --kw: the week beside each Montag in grey,
// every line of the month's own text in black, also the lines after a
// week and the label below them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Each string a page's streams show, with the grey level ("g") it is
// filled in: the streams run one after the other, as a reader draws them.
struct shown {
  std::string text;
  std::string grey;
};
std::vector<shown> shown_strings(const std::vector<std::string>& streams) {
  std::vector<shown> found;
  std::string grey = "0";  // the page's starting state: black
  for (const std::string& stream : streams) {
    std::istringstream in(stream);
    for (std::string line; std::getline(in, line);) {
      if (line.ends_with(" g")) {
        grey = line.substr(0, line.size() - 2);
      } else if (line.ends_with(" Tj") || line.ends_with("'")) {
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open != std::string::npos && close > open)
          found.push_back({line.substr(open + 1, close - open - 1), grey});
      }
    }
  }
  return found;
}

TEST(PdfWeekColour, OnlyTheWeekIsGreyTheDaysAndTheLabelStayBlack) {
  temp_dir tmp;
  std::ofstream(tmp.path / "01_24.txt", std::ios::binary)
      << "KALENDER FUER DAS JAHR 2024 UND DEN MONAT JANUAR\r\n"
      << "01.01.24    Montag\r\n"
      << std::string(90, '-') << "\r\n"
      << "02.01.24    Dienstag\r\n"
      << "08.01.24    Montag\r\n";
  ASSERT_EQ(pdf_run(tmp.path, {"--kw", "01_24.txt"}).status, 0);
  const auto pages = page_streams(tmp.path / "01_24.pdf");
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> grey, black;
  for (const shown& s : shown_strings(pages[0])) {
    if (s.grey == "0.5")
      grey.push_back(s.text);
    else if (s.grey == "0")
      black.push_back(s.text);
    else
      ADD_FAILURE() << s.text << " in grey " << s.grey;
  }
  EXPECT_EQ(grey, (std::vector<std::string>{" KW 1", " KW 2"}));
  EXPECT_EQ(black, (std::vector<std::string>{"KALENDER FUER DAS JAHR 2024 UND DEN MONAT JANUAR",
                                             "01.01.24    Montag", std::string(90, '-'),
                                             "02.01.24    Dienstag", "08.01.24    Montag",
                                             "Januar 2024 \xB7 Seite 1 von 1"}));
}

}  // namespace
