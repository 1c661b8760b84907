// A run of tepa-pdf: each file named in the arguments, or each month file
// of the working folder, becomes a PDF beside it.
#pragma once

#include <string>
#include <vector>

// Runs tepa-pdf on `args` (the arguments without the program's name):
// "--quer" sets the pages in landscape, "--" ends the options, every other
// argument is a file. Without files it takes the working folder's month
// files. Prints a line for each PDF written and a message for each file
// that could not be used. Returns the exit status: 0 when every file became
// a PDF; 1 when one did not, when the folder has no month file, or for an
// unknown option (then no file is read).
int tepa_pdf(const std::vector<std::string>& args);
