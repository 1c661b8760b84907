#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "host/pdf_host.h"
#include "host/read_whole.h"

namespace {

gelesen art(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return gelesen::ordner;
  if (!S_ISREG(st.st_mode)) return gelesen::keine_datei;
  if (static_cast<unsigned long long>(st.st_size) > groesste_datei) return gelesen::zu_gross;
  return gelesen::ja;
}

// The names in the working folder that its listing showed as regular files
// (not links to one: those are looked at before they are opened).
std::set<std::string> gewoehnliche;

void schreiben(int fd, std::string_view s) {
  std::size_t weg = 0;
  while (weg < s.size()) {
    const ssize_t n = write(fd, s.data() + weg, s.size() - weg);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    weg += static_cast<std::size_t>(n);
  }
}

void zeile_schreiben(int fd, std::string_view zeile) {
  std::string s(zeile);
  s += '\n';
  schreiben(fd, s);
}

// Standard output not on a terminal gathers until the end of the run and
// goes in one write, as the C library buffers it; on a terminal each line
// shows at once.
std::string gesammelt;
bool sammeln() {
  static const bool kein_terminal = isatty(1) == 0;
  return kein_terminal;
}

}  // namespace

gelesen datei_lesen(const std::string& pfad, std::string& inhalt) {
  inhalt.clear();
  // What stands there is known before the file is opened: a device could
  // act on being opened. A name the folder's listing showed as a regular
  // file is known already.
  struct stat st {};
  if (!gewoehnliche.contains(pfad)) {
    if (stat(pfad.c_str(), &st) != 0)
      return errno == ENOENT || errno == ENOTDIR ? gelesen::fehlt : gelesen::unlesbar;
    if (const gelesen g = art(st); g != gelesen::ja) return g;
  }
  // Without blocking, in case a FIFO took the file's place since.
  const int fd = open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? gelesen::fehlt : gelesen::unlesbar;
  gelesen g = fstat(fd, &st) == 0 ? art(st) : gelesen::unlesbar;
  if (g == gelesen::ja) {
    g = ganz_lesen(static_cast<std::size_t>(st.st_size), inhalt, [fd](char* wohin, std::size_t n) {
      for (;;) {
        const ssize_t r = read(fd, wohin, n);
        if (r >= 0 || errno != EINTR) return static_cast<long long>(r);
      }
    });
  }
  close(fd);
  return g;
}

std::vector<std::string> namen_im_ordner() {
  std::vector<std::string> namen;
  DIR* d = opendir(".");
  if (d == nullptr) return namen;
  while (const dirent* e = readdir(d)) {
    namen.emplace_back(e->d_name);
    if (e->d_type == DT_REG) gewoehnliche.insert(namen.back());
  }
  closedir(d);
  return namen;
}

std::string_view pfad_trenner() { return "/"; }

std::vector<std::string> argumente(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void ausgabe(std::string_view zeile) {
  if (!sammeln()) {
    zeile_schreiben(1, zeile);
    return;
  }
  gesammelt += zeile;
  gesammelt += '\n';
}

void meldung(std::string_view zeile) { zeile_schreiben(2, zeile); }

void ende_abwarten() {
  schreiben(1, gesammelt);
  gesammelt.clear();
}
