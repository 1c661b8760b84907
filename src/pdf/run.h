// A run of the PDF program: each month file named in the arguments, or each
// one in the working folder, becomes a PDF beside it.
#pragma once

#include <string>
#include <vector>

// The arguments without the program's name; the exit status: 0 when every
// file became a PDF, 1 otherwise.
int tepa_pdf(const std::vector<std::string>& argumente);
