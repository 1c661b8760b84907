// The command lines of both programs: which word is an option in which
// host's form, which of tepa.exe's arguments ask for the help or the
// version or are refused, and that every other argument leaves the dialogue
// to run; the shared standard output that tells a lost answer.
#include "ohne/arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/command_words.h"
#include "host/standard_text.h"

namespace {

TEST(CommandWords, OptionsInEachHostsForm) {
  using k = word_kind;
  const struct {
    const char* word;
    char host_mark;
    word_kind kind;
    const char* option;
  } rows[] = {
      {"--quer", 0, k::option, "--quer"},
      {"--quer", '/', k::option, "--quer"},
      {"-h", 0, k::option, "-h"},
      {"-V", 0, k::option, "-V"},
      {"--", '/', k::end_of_options, ""},
      // A lone mark names standard input where files are taken.
      {"-", '/', k::operand, ""},
      {"/", '/', k::operand, ""},
      {"", '/', k::operand, ""},
      {"01_24.txt", '/', k::operand, ""},
      // The host's form, in any letter case, is the long form.
      {"/quer", '/', k::option, "--quer"},
      {"/QUER", '/', k::option, "--quer"},
      {"/Kw", '/', k::option, "--kw"},
      {"/Z[", '/', k::option, "--z["},  // Z lowered, the character after it not
      {"/h", '/', k::option, "--h"},
      {"/?", '/', k::option, "/?"},
      {"/??", '/', k::option, "--??"},
      // Where the host has no form of its own, a word with '/' is a path.
      {"/quer", 0, k::operand, ""},
      {"/?", 0, k::operand, ""},
      {"/home/ann", 0, k::operand, ""},
  };
  for (const auto& r : rows) {
    const command_word w = read_command_word(r.word, r.host_mark);
    EXPECT_EQ(w.kind, r.kind) << r.word << " mark " << int(r.host_mark);
    EXPECT_EQ(w.option, r.option) << r.word << " mark " << int(r.host_mark);
  }
}

program_request read(const std::vector<const char*>& args, char host_mark, std::string& unknown) {
  std::vector<const char*> argv = {"tepa.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return read_arguments(static_cast<int>(argv.size()), argv.data(), host_mark, unknown);
}

TEST(Arguments, TheQuestionsAreAnsweredAndOtherOptionsRefused) {
  using r = program_request;
  struct row {
    std::vector<const char*> args;
    char host_mark;
    program_request expected;
    const char* unknown;  // the option refused
  };
  const std::vector<row> rows = {
      {{}, 0, r::dialogue, ""},
      {{"--help"}, 0, r::help, ""},
      {{"-h"}, 0, r::help, ""},
      {{"--version"}, 0, r::version, ""},
      // Words that are no options are ignored; the first option counts.
      {{"90", "2024", "-h"}, 0, r::help, ""},
      {{"--version", "--help"}, 0, r::version, ""},
      {{"--help", "--version"}, 0, r::help, ""},
      {{"x", "--version", "-h"}, 0, r::version, ""},
      {{"-V", "--help"}, 0, r::unknown, "-V"},
      {{"--help", "-V"}, 0, r::help, ""},
      // The host's own form only where it has one.
      {{"/?"}, '/', r::help, ""},
      {{"/?"}, 0, r::dialogue, ""},
      {{"/VERSION"}, '/', r::version, ""},
      {{"x", "/?", "--version"}, '/', r::help, ""},
      {{"/h"}, '/', r::unknown, "/h"},
      {{"/h"}, 0, r::dialogue, ""},
      {{"/??"}, '/', r::unknown, "/??"},
      // Near misses are refused, named as they were written.
      {{"--hlep"}, 0, r::unknown, "--hlep"},
      {{"-help"}, 0, r::unknown, "-help"},
      {{"--HELP"}, 0, r::unknown, "--HELP"},
      {{"-H"}, 0, r::unknown, "-H"},
      {{"--help=x"}, 0, r::unknown, "--help=x"},
      {{"--versio"}, 0, r::unknown, "--versio"},
      {{"1999", "-v"}, '/', r::unknown, "-v"},
      // No options: an empty word, a lone "-", everything after "--".
      {{""}, '/', r::dialogue, ""},
      {{"-"}, '/', r::dialogue, ""},
      {{"--"}, '/', r::dialogue, ""},
      {{"--", "-V", "--help"}, '/', r::dialogue, ""},
  };
  for (const row& c : rows) {
    std::string what;
    for (const char* a : c.args) what += std::string(" [") + a + "]";
    std::string unknown;
    EXPECT_EQ(read(c.args, c.host_mark, unknown), c.expected)
        << what << " mark " << int(c.host_mark);
    EXPECT_EQ(unknown, c.unknown) << what;
  }
}

// The help names the host's switch beside --help and -h only where the host
// has one, names tepa-pdf, and every line fits an 80-column console with
// room to spare.
TEST(Arguments, HelpNamesTheHostsSwitchAndFitsTheConsole) {
  const std::string posix = help_text("");
  const std::string windows = help_text("/?");
  EXPECT_EQ(posix.find("/?"), std::string::npos) << posix;
  EXPECT_NE(windows.find("--help, -h, /?"), std::string::npos) << windows;
  for (const std::string* text : {&posix, &windows}) {
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(text->find('\r'), std::string::npos);
    EXPECT_NE(text->find("\ntepa-pdf macht aus den Monatsdateien PDFs"), std::string::npos);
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

// What the fake streams took, and whether standard output takes anything.
struct fake_streams {
  static inline bool out_works = true;
  static inline std::string out, err;
  static bool write_out(std::string_view text) {
    if (out_works) out += text;
    return out_works;
  }
  static bool write_err(std::string_view text) {
    err += text;
    return true;
  }
};

// Output that arrived leaves the status as it is; output lost at any point
// makes 0 a 1 and is told once on standard error, other statuses stay.
TEST(StandardText, ALossIsToldOnceAndEndsWithStatusOne) {
  const struct {
    std::vector<bool> works;  // each put: whether standard output takes it
    int status, expected;
  } cases[] = {
      {{true, true}, 0, 0}, {{}, 0, 0},      {{true, false}, 0, 1}, {{false, true}, 0, 1},
      {{false}, 1, 1},      {{false}, 3, 3}, {{true}, 2, 2},
  };
  for (const auto& c : cases) {
    fake_streams::out.clear();
    fake_streams::err.clear();
    text_output output(fake_streams::write_out, fake_streams::write_err);
    bool all = true;
    for (const bool works : c.works) {
      fake_streams::out_works = works;
      EXPECT_EQ(output.put("Zeile\n"), works);
      all = all && works;
    }
    EXPECT_EQ(output.finish("tepa-pdf", c.status), c.expected);
    EXPECT_EQ(output.finish("tepa-pdf", c.status), c.expected);
    EXPECT_EQ(fake_streams::err, all ? "" : lost_output_line("tepa-pdf"));
  }
  EXPECT_EQ(lost_output_line("tepa.exe"),
            "tepa.exe: die Ausgabe fehlt, die Standardausgabe ist geschlossen oder voll.\n");
}

}  // namespace
