#include "monthfile/month_file.h"

#include <cstring>

#include "calendar/calendar.h"
#include "monthfile/fields.h"
#include "monthfile/program_path.h"
#include "ohne/globals.h"

namespace {

// The text being built by build_month_text, set for the length of that call:
// `zw1` takes no arguments, so it finds its output here.
std::string* file_text = nullptr;

// Appends one line end (CR LF) to the text and counts it in `spalte`.
void line_end() {
  file_text->append(lf, 2);
  gv.spalte++;
}

// Appends the dashes of one separator line, ges_zeile of them; a length of 0
// or below appends none. The line end is the caller's.
void zw1() {
  if (gv.ges_zeile > 0) file_text->append(static_cast<std::size_t>(gv.ges_zeile), '-');
}

// Returns whether the weekday field `field` is Sonntag's, comparing its first
// six characters with " Sonntag" without regard to case; the comparison's
// low byte is left in `ptr`.
bool is_sunday(const char* field) {
  gv.ptr = static_cast<unsigned char>(strncasecmp(field, " Sonntag", 6));
  return gv.ptr == 0;
}

}  // namespace

void build_month_text(int m, std::string& out) {
  out.clear();
  // Room for the longest file: the line budget ends every file by its 36th
  // day, and 36 days hold at most 5 Sonntage, so a file has the 70-byte title
  // block, at most 36 day lines and 41 separator lines. A buffer kept from
  // one month to the next has that room already and is not grown again.
  const std::size_t dashes = gv.ges_zeile > 0 ? static_cast<std::size_t>(gv.ges_zeile) : 0;
  out.reserve(70 + 36 * 25 + 41 * (dashes + 2));
  file_text = &out;

  gv.ges_tag = 1;
  gv.spalte = 1;
  gv.ges_monat = static_cast<int16_t>(m);
  gv.sday = static_cast<int16_t>(end(m));

  for (int k = 0; k < 3; k++) line_end();
  st3(gv.ges_jahr, gv.ges_monat);
  out.append(ja, 23);
  out.append(gv.jah, 4);
  out.append(mon, 16);
  out.append(gv.mona, 9);
  for (int k = 0; k < 6; k++) line_end();

  for (;;) {
    stt(gv.ges_jahr, gv.ges_monat, gv.ges_tag);
    out.append(gv.c, 11);
    ta();
    out.append(tag[gv.i], 12);
    line_end();

    if (is_sunday(tag[gv.i])) {
      zw1();
      line_end();
      zw1();
      line_end();
    } else {
      zw1();
      line_end();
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
  file_text = nullptr;
}

bool monats_datei(int m, dos_view& dos) {
  // The program file stays where it is for the whole run: it is searched for
  // with the first month, and its directory serves every month after it.
  // That folder is also where a run that died may have left a hidden file.
  if (!gv.program_searched) {
    search_program_file(dos);
    split_program_path();
    gv.program_searched = true;
    dos.clear_leftovers(gv.drive + gv.dire);
  }
  st(gv.ges_jahr, m);
  gv.file = gv.c;
  join_month_path();

  gv.handle = dos.open_file(gv.g);
  if (gv.handle < 0) return false;

  // One buffer for the run: each month's text replaces the one before, in
  // room taken once.
  static std::string text;
  build_month_text(m, text);
  if (!dos.write_file(gv.handle, text.data(), text.size())) {
    // A calendar cut off by a full disk is none: it is given up, not closed,
    // so the old file of that name stays as it was.
    dos.remove_file(gv.handle);
    gv.handle = -1;
    return false;
  }
  const bool closed = dos.close_file(gv.handle);
  gv.handle = -1;
  return closed;
}
