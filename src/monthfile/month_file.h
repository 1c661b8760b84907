// One month file: MM_YY.txt beside the program file, the title block and one
// entry per day from the first of the month on, running into the next month
// until the line budget is spent.
#pragma once

#include <string>

#include "host/dos_fs.h"

// Builds the whole text of the file for month m (1 to 12) of ges_jahr into
// `out`, replacing what `out` held. Leaves ges_monat, ges_tag, sday and
// spalte as the last entry left them; for December ges_jahr has moved on to
// the next year when the file runs into January. It cannot fail.
void build_month_text(int m, std::string& out);

// Makes the file for month m of ges_jahr: on the run's first call it finds
// the program's directory (and clears what dead runs left there), then it
// builds the path in `g`, opens the file and writes its text with one call.
// Returns true when the whole text stands under that name. False when the
// file cannot be opened, or when writing or closing fails; then nothing of
// the new text is kept and an old file of that name is as it was. `handle`
// is -1 again on return.
bool monats_datei(int m, dos_view& dos);
