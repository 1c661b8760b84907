#include "host/read_whole.h"

gelesen ganz_lesen(std::size_t groesse, std::string& inhalt,
                   const std::function<long long(char*, std::size_t)>& lesen) {
  // One byte more than the size, so that the end is seen in the first read.
  inhalt.resize(groesse + 1);
  std::size_t da = 0;
  gelesen g = gelesen::ja;
  for (;;) {
    if (da == inhalt.size()) {
      if (inhalt.size() > groesste_datei) {
        g = gelesen::zu_gross;
        break;
      }
      inhalt.resize(inhalt.size() * 2);
    }
    const long long n = lesen(inhalt.data() + da, inhalt.size() - da);
    if (n < 0) {
      g = gelesen::unlesbar;
      break;
    }
    if (n == 0) break;
    da += static_cast<std::size_t>(n);
    // A regular file gives less than asked only at its end.
    if (da < inhalt.size()) break;
  }
  inhalt.resize(da);
  if (g == gelesen::ja && da > groesste_datei) g = gelesen::zu_gross;
  if (g != gelesen::ja) inhalt.clear();
  return g;
}
