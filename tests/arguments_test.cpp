// tepa.exe's command line: which arguments ask for the help or the version,
// and that every other argument leaves the dialogue to run.
#include "ohne/arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

program_request read(const std::vector<const char*>& args, std::string_view help_switch) {
  std::vector<const char*> argv = {"tepa.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return read_arguments(static_cast<int>(argv.size()), argv.data(), help_switch);
}

TEST(Arguments, OnlyTheQuestionsAreAnswered) {
  using r = program_request;
  struct row {
    std::vector<const char*> args;
    const char* help_switch;
    program_request expected;
  };
  const std::vector<row> rows = {
      {{}, "", r::dialogue},
      {{"--help"}, "", r::help},
      {{"-h"}, "", r::help},
      {{"--version"}, "", r::version},
      // Whatever stands before or after: the first question counts.
      {{"90", "2024", "-h"}, "", r::help},
      {{"--version", "--help"}, "", r::version},
      {{"--help", "--version"}, "", r::help},
      {{"x", "--version", "-h"}, "", r::version},
      // The host's own switch only where it has one.
      {{"/?"}, "/?", r::help},
      {{"/?"}, "", r::dialogue},
      {{"x", "/?", "--version"}, "/?", r::help},
      // Near misses are no questions and, as every other argument, ignored.
      {{"--hilfe"}, "/?", r::dialogue},
      {{"-help"}, "/?", r::dialogue},
      {{"--HELP"}, "/?", r::dialogue},
      {{"-H"}, "/?", r::dialogue},
      {{"--help=x"}, "/?", r::dialogue},
      {{"--versio"}, "/?", r::dialogue},
      {{"-v"}, "/?", r::dialogue},
      {{"/h"}, "/?", r::dialogue},
      {{"/??"}, "/?", r::dialogue},
      {{""}, "/?", r::dialogue},
      {{"-"}, "/?", r::dialogue},
      {{"--"}, "/?", r::dialogue},
  };
  for (const row& c : rows) {
    std::string what;
    for (const char* a : c.args) what += std::string(" [") + a + "]";
    EXPECT_EQ(read(c.args, c.help_switch), c.expected) << what << " switch " << c.help_switch;
  }
}

// The help names the host's switch beside --help and -h only where the host
// has one, and every line fits an 80-column console with room to spare.
TEST(Arguments, HelpNamesTheHostsSwitchAndFitsTheConsole) {
  const std::string posix = help_text("");
  const std::string windows = help_text("/?");
  EXPECT_EQ(posix.find("/?"), std::string::npos) << posix;
  EXPECT_NE(windows.find("--help, -h, /?"), std::string::npos) << windows;
  for (const std::string* text : {&posix, &windows}) {
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(text->find('\r'), std::string::npos);
    std::istringstream lines(*text);
    for (std::string l; std::getline(lines, l);) {
      // Characters, not bytes: a UTF-8 letter beyond ASCII is two bytes.
      std::size_t chars = 0;
      for (const char ch : l) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      EXPECT_LE(chars, 78u) << l;
    }
  }
  // The columns of the switches stay aligned with or without the host's.
  EXPECT_NE(posix.find("  --help, -h      diese Hilfe\n  --version       die Version\n"),
            std::string::npos)
      << posix;
  EXPECT_NE(windows.find("  --help, -h, /?  diese Hilfe\n  --version       die Version\n"),
            std::string::npos)
      << windows;
}

}  // namespace
