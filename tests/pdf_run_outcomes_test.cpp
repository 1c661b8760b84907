// What a run of tepa-pdf tells about files it meets at its edges: the
// title a reader's title bar shows for a file without a line of text, and
// the status of a --jahr run that was named a folder without month files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// A file with no line of text takes its own name as its title, without
// the folders it was named through.
TEST(PdfRunOutcomes, AFileWithoutTextIsTitledByItsNameAlone) {
  temp_dir tmp;
  fs::create_directories(tmp.path / "Notizen" / "alt");
  for (const char* text : {"", "\r\n \t \r\n"}) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    std::ofstream(tmp.path / "Notizen" / "alt" / "leer.txt", std::ios::binary) << text;
    const command_result r = pdf_run(tmp.path, {"Notizen/alt/leer.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pdf_info(tmp.path / "Notizen" / "alt" / "leer.pdf", "Title"), "leer.txt");
  }
}

// Under --jahr, a folder named that holds no month file is named in a
// message and makes the status 1, while the year of the month files named
// beside it is written.
TEST(PdfRunOutcomes, UnderJahrAFolderWithoutMonthFilesMakesTheStatusOne) {
  temp_dir tmp;
  for (int m = 1; m <= 12; m++) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d_24.txt", m);
    std::ofstream(tmp.path / name, std::ios::binary) << "KALENDER " << m << "\r\nZeile 2\r\n";
  }
  fs::create_directories(tmp.path / "leer");
  const command_result r = pdf_run(tmp.path, {"--jahr", "01_24.txt", "leer"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Kalender_24.pdf: 12 Seiten\n");
  EXPECT_EQ(r.err, "leer: keine Monatsdatei (MM_JJ.txt) in diesem Ordner\n");
  EXPECT_EQ(pdf_info(tmp.path / "Kalender_24.pdf", "Pages"), "12");
}

}  // namespace
