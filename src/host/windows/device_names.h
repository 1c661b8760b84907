// Paths that name a device rather than a file on Windows, told by their
// text alone, so that a device is refused before anything opens it: a
// console, printer or serial port may act on being opened, and a pipe's
// server takes an opening as a client.
#pragma once

#include <string_view>

// Whether `path` (UTF-8) names a device: a name Windows keeps for a device
// in every folder (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with the
// superscript digits 1 to 3 too, CONIN$, CONOUT$), in any letter case, also
// with an extension, a colon or trailing blanks and dots ("nul.txt",
// "Aux .", "COM1:"); or a path in the device namespace (\\.\ or \\?\, with
// either slash) that is not a drive's, a share's (UNC\) or a volume's
// (Volume{...}\) path: a pipe (\\.\pipe\...), a port, a disk, a volume
// itself (\\.\C:). A file that only looks alike ("CONSOLE.txt",
// "COM10.txt", "NULL") is no device.
bool names_a_device(std::string_view path);
