// One month file: MM_YY.txt beside the program file, the title block and one
// entry per day from the first of the month on, running into the next month
// until the line budget is spent.
#pragma once

#include <string>

#include "host/dos_fs.h"

// Builds the whole text of the file for month m of ges_jahr into `out`.
// Leaves ges_monat, ges_tag, sday and spalte as the last entry left them; for
// December ges_jahr has moved on when the file runs into January.
void monat_schreiben(int m, std::string& out);

// Makes the file for month m of ges_jahr: finds the program's directory,
// builds the path in `g`, opens the file and writes it with one call. False
// when it cannot be opened, or when writing or closing fails; then nothing of
// the new text is kept and an old file of that name is as it was.
bool monats_datei(int m, dos_view& dos);
