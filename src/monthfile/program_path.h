// Where the month files go: the directory in which the program file lies,
// found through the current directory and PATH as DOS finds programs.
#pragma once

#include "host/dos_fs.h"

// Looks for the program file "tepa.exe" in the current directory of the
// current drive, then in each PATH entry from left to right, asking `dos`
// about each candidate path in turn. `p` becomes the first candidate that
// exists, or empty when none does. A candidate may be of any length: the
// host has no fixed buffer for it.
void search_program_file(const dos_view& dos);

// Splits `p` into `drive` (the letter and colon, or empty), `dire` (up to
// and with the last '\' or '/'), `file` (the name without its extension) and
// `ext`, which is then set to "txt". An empty `p` gives empty parts.
void split_program_path();

// Joins `drive`, `dire`, the stem in `file`, a dot and `ext` into `g`, with
// a backslash after a directory that does not end in a separator.
void join_month_path();
