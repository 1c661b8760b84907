// Which names a run without file names takes as month files, and where a
// named file's PDF goes: names that only look like month files by a
// character next to the digits are passed over, and a short name keeps
// its own stem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf/month_names.h"
#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// In a folder of month files and look-alikes, a run without names takes
// the month files alone: a ':' or '/' stands just beside the digits in the
// character set, and month 00 is none.
TEST(PdfMonthFileNames, LookAlikesBesideTheDigitsAreNoMonthFiles) {
  for (const char* n : {"0:_24.txt", "01_2:.txt", "0;_24.txt", "00_24.txt", "1:_24.txt"})
    EXPECT_FALSE(is_month_file(n)) << n;
  for (const char* n : {"09_24.txt", "10_00.txt", "12_99.TXT"}) EXPECT_TRUE(is_month_file(n)) << n;

  temp_dir tmp;
  for (const char* n : {"01_24.txt", "0:_24.txt", "01_2:.txt", "00_24.txt"})
    std::ofstream(tmp.path / n, std::ios::binary) << "Zeile\r\n";
  const command_result r = pdf_run(tmp.path, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "01_24.pdf: 1 Seite\n");
  EXPECT_EQ(r.err, "");
}

// A PDF beside its file under the file's own stem, however short.
TEST(PdfMonthFileNames, AShortNameKeepsItsStem) {
  struct path_case {
    const char* path;
    const char* pdf;
  } cases[] = {{"a.txt", "a.pdf"}, {"a", "a.pdf"}, {"x/a.txt", "x/a.pdf"}, {"ab.c", "ab.pdf"}};
  for (const path_case& c : cases) EXPECT_EQ(pdf_path(c.path, "/"), c.pdf) << c.path;
}

}  // namespace
