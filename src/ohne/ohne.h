// The program's one control flow: the dialogue, the year check, the month
// loop and the wait for ESC.
#pragma once

#include "host/dos_fs.h"

// How a run ended, for the process's exit status.
enum program_status {
  all_written = 0,   // all twelve month files were written
  not_saved = 1,     // a month file could not be saved
  year_refused = 2,  // the year was refused, or none was read
};

// Runs the whole dialogue on the console, from the table set-up to the
// closing screen; the month files are placed as the DOS machine `dos` finds
// the program file. Returns how the run ended; the end of input counts as
// the ESC that ends the final wait.
program_status program_main(dos_view& dos);
