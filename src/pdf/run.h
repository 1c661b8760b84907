// A run of tepa-pdf: each file named in the arguments, or each month file
// of the working folder, becomes a PDF beside it.
#pragma once

#include <string>
#include <vector>

// Runs tepa-pdf on `args` (the arguments without the program's name, read
// as options.h says): each file becomes a PDF beside it, with --jahr each
// year's month files one PDF "Kalender_JJ.pdf"; without files it takes the
// working folder's month files. The pages carry cut marks and labels but
// with --schlicht. Prints a line for each PDF written and a message for
// each file that could not be used. Returns the exit status: 0 when every
// file became a PDF, and after the help or the version; 1 when one did
// not, when a folder's new names could not be put on the disk, when the
// folder has no month file, or when the help or the version was lost
// (standard_text.h); 2 for an unknown option (then no file is read). The first PDF in a folder
// clears what dead runs left there.
int tepa_pdf(const std::vector<std::string>& args);
