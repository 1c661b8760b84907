#include "monthfile/month_file.h"

#include <cstring>

#include "calendar/calendar.h"
#include "monthfile/fields.h"
#include "monthfile/program_path.h"
#include "ohne/globals.h"

namespace {

// The file's text as it grows; zw1 appends to it.
std::string* inhalt = nullptr;

// One line end, counted.
void zeilenende() {
  inhalt->append(lf, 2);
  gv.spalte++;
}

// A separator line's dashes; a negative length writes none.
void zw1() {
  if (gv.ges_zeile > 0) inhalt->append(static_cast<std::size_t>(gv.ges_zeile), '-');
}

bool ist_sonntag(const char* feld) {
  gv.ptr = static_cast<unsigned char>(strncasecmp(feld, " Sonntag", 6));
  return gv.ptr == 0;
}

}  // namespace

void monat_schreiben(int m, std::string& out) {
  out.clear();
  // Room for the longest file at once: the line budget ends every file by
  // its 36th day, and 36 days hold at most 5 Sonntage, so a file has the
  // 70-byte title block, at most 36 day lines and 41 separator lines.
  const std::size_t striche = gv.ges_zeile > 0 ? static_cast<std::size_t>(gv.ges_zeile) : 0;
  out.reserve(70 + 36 * 25 + 41 * (striche + 2));
  inhalt = &out;

  gv.ges_tag = 1;
  gv.spalte = 1;
  gv.ges_monat = static_cast<int16_t>(m);
  gv.sday = static_cast<int16_t>(end(m));

  for (int k = 0; k < 3; k++) zeilenende();
  st3(gv.ges_jahr, gv.ges_monat);
  out.append(ja, 23);
  out.append(gv.jah, 4);
  out.append(mon, 16);
  out.append(gv.mona, 9);
  for (int k = 0; k < 6; k++) zeilenende();

  for (;;) {
    stt(gv.ges_jahr, gv.ges_monat, gv.ges_tag);
    out.append(gv.c, 11);
    ta();
    out.append(tag[gv.i], 12);
    zeilenende();

    if (ist_sonntag(tag[gv.i])) {
      zw1();
      zeilenende();
      zw1();
      zeilenende();
    } else {
      zw1();
      zeilenende();
      // Line budget: five weeks bring the counter from 10 to 85; a Sonntag
      // never ends a file.
      if (gv.spalte >= 85) break;
    }

    gv.ges_tag++;
    if (gv.ges_tag - 1 == gv.sday) {
      gv.ges_monat++;
      if (gv.ges_monat == 13) {
        gv.ges_monat = 1;
        gv.ges_jahr++;
      }
      gv.ges_tag = 1;
      gv.sday = static_cast<int16_t>(end(gv.ges_monat));
    }
  }
  inhalt = nullptr;
}

bool monats_datei(int m, dos_view& dos) {
  // The program file stays where it is for the whole run: it is searched for
  // with the first month, and its directory serves every month after it.
  if (!gv.gesucht) {
    such_programm(dos);
    pfad_teilen();
    gv.gesucht = true;
    dos.clear_leftovers(gv.drive + gv.dire);
  }
  st(gv.ges_jahr, m);
  gv.file = gv.c;
  pfad_bauen();

  gv.handle = dos.open_file(gv.g);
  if (gv.handle < 0) return false;

  static std::string text;
  monat_schreiben(m, text);
  if (!dos.write_file(gv.handle, text.data(), text.size())) {
    // A calendar cut off by a full disk is none: it is given up, not closed,
    // so the old file of that name stays as it was.
    dos.remove_file(gv.handle);
    gv.handle = -1;
    return false;
  }
  const bool geschlossen = dos.close_file(gv.handle);
  gv.handle = -1;
  return geschlossen;
}
