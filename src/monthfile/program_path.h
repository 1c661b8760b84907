// Where the month files go: the directory in which the program file lies,
// found through the current directory and PATH as DOS finds programs.
#pragma once

#include "host/dos_fs.h"

// Looks for the program file "tepa.exe" in the current directory of the
// current drive, then in each PATH entry from left to right. `p` becomes the
// first candidate that exists, or empty when none does. A candidate may be
// of any length: the host has no fixed buffer for it.
void such_programm(const dos_view& dos);

// Splits `p` into `drive`, `dire`, `file` and `ext`, then sets `ext` to "txt".
void pfad_teilen();

// Joins `drive`, `dire`, the stem in `file`, a dot and `ext` into `g`.
void pfad_bauen();
