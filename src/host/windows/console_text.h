// Text for the standard handles as cmd's own commands write it: to a
// console as its characters, to a file or a pipe in the console's output
// code page, so that `type` and `more` show the umlauts in that console.
#pragma once

#include <string>
#include <string_view>

// The code page of text that goes to a file or a pipe: the console's
// output code page when the process has a console (as `chcp` set it: 850
// on a German Windows, 65001 after `chcp 65001`), else the OEM code page
// of the system (850 on a German Windows).
unsigned redirected_code_page();

// `utf8` in the code page `code_page`, by way of UTF-16: a character the
// code page lacks becomes its best fit or '?'. Code page 65001 gives UTF-8
// again. An invalid UTF-8 sequence counts as U+FFFD. A code page the system
// cannot write in gives `utf8` as it is.
std::string text_in_code_page(std::string_view utf8, unsigned code_page);

// Writes `utf8` (its line ends as they are) to the standard handle `which`
// (STD_OUTPUT_HANDLE or STD_ERROR_HANDLE): to a console as its characters,
// whatever the console's code page; to a file or a pipe in
// redirected_code_page(). Returns true when all of it was written; false
// when the handle is missing or a write failed or took nothing.
bool write_standard_text(unsigned long which, std::string_view utf8);
