// The option forms tepa-pdf's help shows: on a host without a form of its
// own (Linux) only the "--" forms, on Windows the "/" form of each option
// too, after the list of options and before the printing advice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/options.h"
#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace {

TEST(PdfHelpForms, TheHostsFormsAppearOnlyWhereTheHostHasThem) {
  temp_dir tmp;
  const command_result r = pdf_run(tmp.path, {"--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\0'), std::string::npos);
  EXPECT_EQ(r.out.find("?          diese Hilfe"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("schlicht wie"), std::string::npos) << r.out;

  const std::vector<std::string> plain = pdf_help_text(0), windows = pdf_help_text('/');
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "  /?          diese Hilfe"), 0);
  // On Windows the two lines of "/" forms right after the list's last
  // line, --version's, not between it and --help's.
  const auto version = std::find(windows.begin(), windows.end(), "  --version   die Version");
  ASSERT_NE(version, windows.end());
  ASSERT_GE(windows.end() - version, 3);
  EXPECT_EQ(version[1], "  /?          diese Hilfe");
  EXPECT_EQ(version[2], "  /quer, /jahr, /schlicht, /kw wie --quer, --jahr, --schlicht, --kw");
  EXPECT_EQ(windows.size(), plain.size() + 2);
}

}  // namespace
