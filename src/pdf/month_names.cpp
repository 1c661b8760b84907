#include "pdf/month_names.h"

#include <algorithm>
#include <cstddef>

namespace {

bool ziffer(char c) { return c >= '0' && c <= '9'; }

char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleich_ohne_fall(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (klein(a[i]) != klein(b[i])) return false;
  return true;
}

}  // namespace

bool ist_monatsdatei(std::string_view n) {
  if (n.size() != 9 || !ziffer(n[0]) || !ziffer(n[1]) || n[2] != '_' || !ziffer(n[3]) ||
      !ziffer(n[4]))
    return false;
  const int monat = (n[0] - '0') * 10 + (n[1] - '0');
  return monat >= 1 && monat <= 12 && gleich_ohne_fall(n.substr(5), ".txt");
}

std::vector<std::string> monatsdateien(std::vector<std::string> namen) {
  std::erase_if(namen, [](const std::string& n) { return !ist_monatsdatei(n); });
  std::sort(namen.begin(), namen.end());
  return namen;
}

std::string pdf_pfad(std::string_view pfad, std::string_view trenner) {
  const std::size_t t = pfad.find_last_of(trenner);
  const std::size_t name = t == std::string_view::npos ? 0 : t + 1;
  std::size_t punkt = pfad.rfind('.');
  if (punkt == std::string_view::npos || punkt <= name) punkt = pfad.size();
  if (gleich_ohne_fall(pfad.substr(punkt), ".pdf")) return {};
  std::string p(pfad.substr(0, punkt));
  p += ".pdf";
  return p;
}
