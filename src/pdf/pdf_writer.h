// The bytes of a PDF 1.4 file that shows printed lines in Times-Roman.
#pragma once

#include <string>
#include <string_view>

#include "pdf/layout.h"

// The lines on pages of `m`, zeilen_je_seite(m) to a page, into `out`
// (whose room is used again); no line gives one empty page. `titel`
// (WinAnsiEncoding) is the document's title. The file holds no date or
// other trace of when or where it was made, so the same lines always give
// the same bytes. Pages that show the same lines share one content stream.
// With `klammern` false no run holds ( ) or \\ (textzeilen tells), and the
// runs are not searched for them. Returns the number of pages.
int pdf_datei(const druckzeilen& zeilen, const seitenmass& m, std::string_view titel,
              std::string& out, bool klammern = true);
