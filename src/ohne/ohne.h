// The program's one control flow: the dialogue, the year check, the month
// loop and the wait for ESC.
#pragma once

#include "host/dos_fs.h"

// How a run ended, for the process's exit status.
enum ohne_status {
  alle_geschrieben = 0,   // all twelve month files were written
  nicht_gespeichert = 1,  // a month file could not be saved
  jahr_abgelehnt = 2,     // the year was refused, or none was read
};

// Runs the whole dialogue on the console; the month files are placed as the
// DOS machine `dos` finds the program file. Returns how the run ended.
ohne_status ohne_main(dos_view& dos);
