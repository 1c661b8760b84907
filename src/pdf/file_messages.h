// What tepa-pdf says of a file it cannot use or a PDF it cannot save.
#pragma once

#include <string>
#include <string_view>

#include "host/pdf_host.h"
#include "host/replace.h"

// The German reason a file could not be read, for its message.
std::string read_failure(read_result r);

// Why `contents` is no text to set, for its message; null when it is one.
// A PDF (it begins with "%PDF-", whatever its name says) would come out as
// pages of its own source, and a NUL byte stands in no text file (UTF-16
// text without its byte-order mark, a program, an image): its pages would
// show odd characters only.
const char* not_text(std::string_view contents);

// The message for the PDF at `target` that could not be saved: why, as far
// as the host told it, what a user can do about a file another program
// holds, and, where an older file stood there, that it is as it was.
std::string save_failure(const std::string& target, const replace_outcome& outcome);
