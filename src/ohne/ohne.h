// The program's one control flow: the dialogue, the year check, the month
// loop and the wait for ESC.
#pragma once

#include "platform/dos_fs.h"

// Runs the whole dialogue on the console; the month files are placed as the
// DOS machine `dos` finds the program file.
void ohne_main(dos_view& dos);
