#include "monthfile/program_path.h"

#include <string>
#include <utility>

#include "ohne/globals.h"
#include "text/dos_names.h"

namespace {

const char programm_name[] = "tepa.exe";

// The absolute path of the program file in directory `verz` of drive
// `laufwerk`. A directory beginning with neither '\' nor '/' lies below
// that drive's current directory.
std::string kandidat(const dos_view& dos, char laufwerk, const std::string& verz) {
  const char lw = dos_upper(laufwerk);
  std::string k{lw, ':'};
  if (verz.empty() || !dos_separator(verz.front())) {
    const std::string akt = dos.current_dir(lw);
    k += '\\';
    k += akt;
    if (!akt.empty()) k += '\\';
  }
  k += verz;
  if (!dos_separator(k.back())) k += '\\';
  k += programm_name;
  return dos_upper(k);
}

// Tries one place; true when the program file is there, and then `p` holds
// its path.
bool versuch(const dos_view& dos, char laufwerk, const std::string& verz) {
  std::string k = kandidat(dos, laufwerk, verz);
  if (!dos.find_first(k)) return false;
  gv.p = std::move(k);
  return true;
}

}  // namespace

void such_programm(const dos_view& dos) {
  const char akt_lw = dos.current_drive();
  if (versuch(dos, akt_lw, "")) return;

  // PATH entries run up to the next ';'; a ';' at the very end starts none.
  const std::string pfad = dos.path_variable();
  std::size_t anfang = 0;
  while (anfang < pfad.size()) {
    std::size_t ende = pfad.find(';', anfang);
    if (ende == std::string::npos) ende = pfad.size();
    const std::string eintrag = pfad.substr(anfang, ende - anfang);
    anfang = ende + 1;

    char lw = akt_lw;
    std::string verz = eintrag;
    if (eintrag.size() >= 2 && eintrag[1] == ':') {
      lw = eintrag[0];
      verz = eintrag.substr(2);
    }
    // An empty directory is the root of the drive, not its current directory.
    if (verz.empty()) verz.assign(1, '\\');
    if (versuch(dos, lw, verz)) return;
  }
  gv.p.clear();
}

void pfad_teilen() {
  const std::string& p = gv.p;
  std::size_t anfang = 0;
  gv.drive.clear();
  if (p.size() >= 2 && p[1] == ':') {
    gv.drive = p.substr(0, 2);
    anfang = 2;
  }

  // The last separator ends the directory; the name follows it.
  const std::size_t trenner = p.find_last_of("\\/");
  std::size_t name = anfang;
  gv.dire.clear();
  if (trenner != std::string::npos && trenner >= anfang) {
    gv.dire = p.substr(anfang, trenner + 1 - anfang);
    name = trenner + 1;
  }

  // The last dot of the name starts the program file's extension, which the
  // month file does not keep: it gets "txt" instead.
  const std::size_t punkt = p.find_last_of('.');
  if (punkt != std::string::npos && punkt >= name) {
    gv.file = p.substr(name, punkt - name);
  } else {
    gv.file = p.substr(name);
  }
  gv.ext = "txt";
}

void pfad_bauen() {
  gv.g = gv.drive + gv.dire;
  if (!gv.dire.empty() && !dos_separator(gv.dire.back())) gv.g += '\\';
  gv.g += gv.file + "." + gv.ext;
}
