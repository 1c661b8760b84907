// The month a title line names, as a user may have retyped it: March also
// with its umlaut, in UTF-8 or in Windows-1252, gives the document its
// title "Monatskalender März 2024" as MAERZ does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace {

TEST(PdfTitleMonth, MarchWithItsUmlautIsMarch) {
  temp_dir tmp;
  for (const char* march : {"MAERZ", "M\xC3\x84RZ", "M\xC4RZ"}) {
    SCOPED_TRACE(march);
    std::ofstream(tmp.path / "03_24.txt", std::ios::binary)
        << "KALENDER FUER DAS JAHR 2024 UND DEN MONAT " << march << "\r\n01.03.24 Freitag\r\n";
    ASSERT_EQ(pdf_run(tmp.path, {"03_24.txt"}).status, 0);
    EXPECT_EQ(pdf_info(tmp.path / "03_24.pdf", "Title"), "Monatskalender M\xC3\xA4rz 2024");
  }
}

}  // namespace
