// The least a program can do to make a year's twelve month files: build each
// file's bytes in memory (weekdays from the C++ calendar, not from the
// program's tables) and write them with one open, one write and one close.
// The benchmark times it beside the program and checks that both wrote the
// same bytes. With "beside", each file is written under a hidden name in
// the same folder, synced to the disk and renamed over the old one, the way
// the program keeps an old file whole until the new one is, across a power
// cut too: the least that way of writing costs.
//   minimal_writer DASHES YEAR DIR [beside]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono;

const char* const titles[12] = {"JANUAR   ", "FEBRUAR  ", "MAERZ    ", "APRIL    ",
                                "MAI      ", "JUNI     ", "JULI     ", "AUGUST   ",
                                "SEPTEMBER", "OKTOBER  ", "NOVEMBER ", "DEZEMBER "};
// Monday first, as weekday::iso_encoding() - 1 counts.
const char* const days[7] = {" Montag     ", " Dienstag   ", " Mittwoch   ", " Donnerstag ",
                             " Freitag    ", " Samstag    ", " Sonntag    "};

void two_digits(std::string& out, unsigned v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// One file: the title block, then day lines and separator lines until the
// line counter (line ends plus one) reaches 85 after a day other than Sunday.
void month_text(std::string& out, int y, unsigned m, int dashes) {
  out.clear();
  out += "\r\n\r\n\r\nKALENDER FUER DAS JAHR " + std::to_string(y) + " UND DEN MONAT  ";
  out += titles[m - 1];
  out += "\r\n\r\n\r\n\r\n\r\n\r\n";
  const std::string separator = std::string(dashes > 0 ? dashes : 0, '-') + "\r\n";
  int lines = 10;
  for (sys_days d = year{y} / month{m} / 1;; d += std::chrono::days{1}) {
    const year_month_day ymd{d};
    two_digits(out, static_cast<unsigned>(ymd.day()));
    out += '.';
    two_digits(out, static_cast<unsigned>(ymd.month()));
    out += '.';
    two_digits(out, static_cast<unsigned>(static_cast<int>(ymd.year())));
    out += "   ";
    const unsigned wd = weekday{d}.iso_encoding() - 1;
    out += days[wd];
    out += "\r\n";
    out += separator;
    lines += 2;
    if (wd == 6) {
      out += separator;
      lines++;
    } else if (lines >= 85) {
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  const bool beside = argc == 5 && std::string(argv[4]) == "beside";
  const int dashes = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const std::string dir = argv[3];
  std::string text;
  // The longest file: 36 days, 41 separator lines.
  text.reserve(1052 + 41 * static_cast<std::size_t>(dashes > 0 ? dashes : 0));
  for (unsigned m = 1; m <= 12; m++) {
    std::string name = dir + "/";
    two_digits(name, m);
    name += '_';
    two_digits(name, static_cast<unsigned>(y));
    name += ".txt";
    month_text(text, y, m, dashes);
    const std::string target = beside ? dir + "/.neu-" + name.substr(dir.size() + 1) : name;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (beside ? O_EXCL : O_TRUNC);
    const int fd = open(target.c_str(), flags, 0666);
    if (fd < 0) return 1;
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool synced = !beside || fdatasync(fd) == 0;
    if (close(fd) != 0 || !whole || !synced) return 1;
    if (beside && rename(target.c_str(), name.c_str()) != 0) return 1;
  }
  return 0;
}
