// The XMP metadata of a PDF: what its document information says, in the
// form an archive reads (PDF/A-2a).
#pragma once

#include <string>
#include <string_view>

// The XMP packet of a PDF whose title is `title` (WinAnsiEncoding, as the
// document information's /Title gives it) and whose language is German
// (de-DE), conforming to PDF/A-2a: part 2, conformance A. It is UTF-8 and
// names no date, as the document information names none.
std::string xmp_metadata(std::string_view title);
