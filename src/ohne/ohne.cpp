#include "ohne/ohne.h"

#include <string>

#include "calendar/calendar.h"
#include "monthfile/month_file.h"
#include "ohne/globals.h"
#include "screen/console.h"
#include "screen/screens.h"
#include "text/cp437.h"

namespace {

constexpr int esc = 27;

// The line that names the month file at `path` (a DOS path, code page 437)
// that could not be saved and the cause the host found: "01_25.txt: kein
// Platz mehr auf dem Datenträger", in code page 437; the name alone where
// the host could tell no cause.
std::string failure_line(const std::string& path, replace_failure cause) {
  std::string line = path.substr(path.find_last_of('\\') + 1);
  const std::string_view words = cause_words(cause);
  if (!words.empty()) line += ": " + cp437_from_utf8_name(words);
  return line;
}

// Makes the twelve month files of ges_jahr, counting them in ges_monat1, and
// lists each one's path. A file that cannot be made ends the loop with its
// message, and the files made before it stay. After the last file the
// folder's new names are put on the disk. Returns false when the loop ended
// early or the names could not be put on the disk, true when all twelve
// were made. The file that could not be made is named below the message,
// with its cause.
bool month_loop(dos_view& dos) {
  bool all_made = true;
  std::string failure;
  list_heading();
  for (gv.ges_monat1 = 1; gv.ges_monat1 <= 12; gv.ges_monat1++) {
    if (!monats_datei(gv.ges_monat1, dos)) {
      failure = failure_line(gv.g, dos.last_failure());
      save_failure();
      all_made = false;
      break;
    }
    list_line(gv.g.c_str());
  }
  if (!dos.sync_folders()) all_made = false;
  list_end(failure);
  return all_made;
}

}  // namespace

program_status program_main(dos_view& dos) {
  fill_tables();

  intro_screen();
  cscanf_int(gv.ges_zeile);

  year_screen();
  cscanf_int(gv.ges_jahr);
  year_screen_end();

  program_status status = year_refused;
  if (gv.ges_jahr < 1901) {
    year_too_early_screen();
  } else if (gv.ges_jahr > 2050) {
    year_too_late_screen();
  } else {
    status = month_loop(dos) ? all_written : not_saved;
  }

  show_esc_prompt();
  // Every key but ESC is passed over; at the end of input nothing more comes.
  for (;;) {
    const int key = getch();
    if (key == esc || key < 0) break;
  }

  closing_screen();
  return status;
}
