/*
 * Remembers which host directory stands behind each DOS path handed out, in one list shared by the
 * whole process. A new place goes through keep_apart first, which alters its spelling until no
 * other directory shares it, and then through hand_out, which stores it. given_prefix later leads
 * a path back to its place.
 */
#include "host/given_places.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/dos_names.h"

namespace {

// Most recently handed out first; PATH entries in their order.
std::vector<given_place> given_places;

// Whether the program, which upper-cases what it is given, would pass back
// the same text for two places that are different host directories.
bool same_text_elsewhere(const given_place& a, const given_place& b) {
  return a.host != b.host && a.dos.size() == b.dos.size() &&
         std::equal(a.dos.begin(), a.dos.end(), b.dos.begin(), dos_same_name);
}

}  // namespace

std::vector<std::string> dos_components(const std::vector<std::string>& host_parts) {
  std::vector<std::string> dos;
  for (const std::string& part : host_parts) dos.push_back(cp437_from_utf8_name(part));
  return dos;
}

void keep_apart(given_place& place, std::string& dos_text, const std::vector<given_place>& before) {
  const auto clash = [&] {
    return std::any_of(before.begin(), before.end(),
                       [&](const given_place& b) { return same_text_elsewhere(place, b); });
  };
  // Ends because each round makes place.dos one component longer, until no place in `before` has
  // as many.
  while (!place.dos.empty() && clash()) {
    place.dos.insert(place.dos.end() - 1, ".");
    std::size_t last = dos_text.size();
    while (last > 0 && dos_text[last - 1] == '\\') last--;
    // Trailing separators are skipped, so "C:\X\kal\" becomes "C:\X\.\kal\"; a text without an
    // earlier separator, such as "kal", becomes ".\kal".
    const std::size_t cut = last == 0 ? std::string::npos : dos_text.rfind('\\', last - 1);
    dos_text.insert(cut == std::string::npos ? 0 : cut + 1, ".\\");
  }
}

void hand_out(std::vector<given_place> places) {
  std::erase_if(given_places, [&](const given_place& old) {
    return std::any_of(places.begin(), places.end(),
                       [&](const given_place& p) { return p.dos == old.dos; });
  });
  // A place with no components would match as a prefix of every path.
  std::erase_if(places, [](const given_place& p) { return p.dos.empty(); });
  given_places.insert(given_places.begin(), places.begin(), places.end());
}

const given_place* given_prefix(const std::vector<std::string>& dos) {
  const given_place* best = nullptr;
  bool best_exact = false;
  for (const given_place& place : given_places) {
    const std::size_t n = place.dos.size();
    if (n > dos.size() || (best != nullptr && n < best->dos.size())) continue;
    bool same = true, exact = true;
    for (std::size_t k = 0; k < n && same; k++) {
      exact = exact && dos[k] == place.dos[k];
      same = dos_same_name(dos[k], place.dos[k]);
    }
    if (!same) continue;
    // On equal length only an exact spelling displaces the earlier find, so otherwise the most
    // recent place wins.
    if (best == nullptr || n > best->dos.size() || (exact && !best_exact)) {
      best = &place;
      best_exact = exact;
    }
  }
  return best;
}
