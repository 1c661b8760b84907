// The built programs and the conventions of their host: --help, -h and
// --version answered on standard output before anything else happens, an
// answer that standard output lost told on standard error, an option the
// program does not know refused, every other argument ignored as ever, and
// a folder's name upper-cased on the screen as DOS upper-cased it, the code
// page's letters beyond ASCII included.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/dialogue.h"
#include "support/files.h"
#include "support/month_facts.h"
#include "support/pty_session.h"
#include "support/run_command.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The project's version, from its CMakeLists.txt.
std::string project_version() {
  const std::string cmake = slurp(fs::path(OHNE_FIXTURES) / ".." / ".." / "CMakeLists.txt");
  std::smatch m;
  return std::regex_search(cmake, m, std::regex(R"re(project\([^)]*VERSION ([0-9.]+))re"))
             ? m[1].str()
             : "";
}

// A fresh folder holding a copy of the program file.
struct program_dir {
  temp_dir dir;
  fs::path exe;
  program_dir() {
    exe = dir.path / "tepa.exe";
    fs::copy_file(OHNE_PROGRAM, exe);
  }
};

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// --help and -h, also among other arguments, answer with the same text: the
// version, what the program asks for, where the files land, the four exit
// statuses; in UTF-8 with LF line ends, on standard output alone, status
// 0, and nothing else done: no month file, though the dialogue's keys wait
// on standard input. --version answers with its one line.
TEST(ConventionsE2E, HelpAndVersionAnswerOnStandardOutput) {
  const std::string version = project_version();
  ASSERT_FALSE(version.empty());
  program_dir p;
  const command_result help = run_command({p.exe.string(), "--help"}, {p.dir.path});
  ASSERT_TRUE(help.exited);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const std::string& text = help.out;
  EXPECT_EQ(text.rfind("tepa.exe " + version + ": Monatskalender ohne Feiertage\n", 0), 0u) << text;
  for (const char* part :
       {"Aufruf: tepa.exe\n", "L\xc3\xa4nge der\nTrennlinien", "1901 bis 2050", "MM_JJ.txt",
        "neben der Programmdatei tepa.exe", "PATH", "Exit-Status:\n",
        "  0  alle zw\xc3\xb6lf Monatsdateien sind geschrieben\n",
        "  1  eine Monatsdatei lie\xc3\x9f sich nicht speichern\n",
        "  2  das Jahr wurde abgelehnt oder keines gelesen, oder eine Angabe\n"
        "     ist unbekannt\n",
        "  3  ein Fehler", "  --help, -h      diese Hilfe\n", "  --version       die Version\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("/?"), std::string::npos) << "no such switch here";

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"90", "-h", "2024"}, {"x", "--help"}}) {
    SCOPED_TRACE(args.front() + " ... (" + std::to_string(args.size()) + ")");
    run_options opt;
    opt.program = p.exe;
    opt.arguments = args;
    opt.cwd = p.dir.path;
    opt.input = "90\r2024\r\x1b";
    const run_result r = run_program(opt);
    EXPECT_TRUE(ended_normally(r));
    EXPECT_EQ(r.out, text);
  }

  const command_result v = run_command({p.exe.string(), "--version", "--help"}, {p.dir.path});
  EXPECT_TRUE(v.exited);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.err, "");
  EXPECT_EQ(v.out, "tepa.exe " + version + " (Monatskalender ohne Feiertage)\n");

  EXPECT_EQ(entries(p.dir.path), std::set<std::string>{"tepa.exe"});
}

// tepa-pdf's --help tells what it makes of which files, what each option
// does and how the pages are printed and put together.
TEST(ConventionsE2E, PdfHelpTellsWhatItMakesAndHowToPrint) {
  temp_dir tmp;
  const command_result help = run_command({OHNE_PDF_PROGRAM, "--help"}, {tmp.path});
  ASSERT_TRUE(help.exited);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* part : {
           "Setzt Monatsdateien (MM_JJ.txt) als PDF zum Drucken auf A4.\n",
           "Aufruf: tepa-pdf [--quer] [--jahr] [--schlicht] [--kw] [--] [DATEI...]\n",
           "Ohne DATEI nimmt es jede Monatsdatei dieses Ordners, f\xc3\xbcr einen Ordner\n"
           "jede Monatsdatei darin. Neben jeder Datei X.txt entsteht X.pdf, zwei\n"
           "Seiten je Monat zum Aneinanderkleben.\n",
           "  --quer      Querformat: drei Seiten je Monat\n",
           "  --jahr      je Jahr eine Datei Kalender_JJ.pdf mit seinen zw\xc3\xb6lf Monaten\n"
           "              (nur ein ganzes Jahr: fehlt ein Monat, entsteht sie nicht)\n",
           "  --schlicht  ohne Schnittmarken und Seitenangaben\n",
           "  --kw        die Kalenderwoche neben jedem Montag\n",
           "  --          was folgt, ist eine Datei, auch mit - am Anfang\n",
           "In Originalgr\xc3\xb6\xc3\x9f"
           "e (100 %) und einseitig drucken; die Bl\xc3\xa4tter an den\n"
           "grauen Marken schneiden und aneinanderkleben.\n",
       }) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
  EXPECT_EQ(entries(tmp.path), std::set<std::string>{});
}

// An answer, or a line of tepa-pdf's run, that standard output does not
// take (closed, or a full device) is told in one line on standard error
// and ends with status 1, not 0; the PDF is written all the same.
TEST(ConventionsE2E, OutputThatIsLostIsToldAndEndsWithStatusOne) {
  program_dir p;
  fs::copy_file(OHNE_PDF_PROGRAM, p.dir.path / "tepa-pdf");
  fs::copy_file(fs::path(OHNE_FIXTURES) / "01_24_n90.txt", p.dir.path / "01_24.txt");
  const bool full = make_full_device(p.dir.path / "full");
  const struct {
    const char* program;
    const char* args;
  } runs[] = {
      {"tepa.exe", "--help"},    {"tepa.exe", "--version"}, {"tepa-pdf", "--help"},
      {"tepa-pdf", "--version"}, {"tepa-pdf", "01_24.txt"},
  };
  for (const auto& r : runs) {
    for (const std::string where : {">&-", ">full"}) {
      if (!full && where == ">full") continue;
      SCOPED_TRACE(std::string(r.program) + " " + r.args + " " + where);
      fs::remove(p.dir.path / "01_24.pdf");
      const command_result c = run_command(
          {"/bin/sh", "-c", std::string("exec ./") + r.program + " " + r.args + " " + where},
          {p.dir.path});
      EXPECT_TRUE(c.exited);
      EXPECT_EQ(c.status, 1);
      EXPECT_EQ(c.err, std::string(r.program) +
                           ": die Ausgabe fehlt, die Standardausgabe ist geschlossen oder voll.\n");
      EXPECT_EQ(fs::exists(p.dir.path / "01_24.pdf"), std::string(r.args) == "01_24.txt");
    }
  }
  if (!full) std::cout << "No device can be made here (not root): closed output alone.\n";
}

// An option the program does not know, wherever it stands before "--", is
// refused: one line on standard error names it and points to the help,
// status 2, and nothing else is done, on a terminal too, which is left
// alone. Words that are no options are still ignored.
TEST(ConventionsE2E, UnknownOptionsAreRefusedAndOtherWordsIgnored) {
  program_dir p;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-V"}, {"--hlep"}, {"90", "-H", "--help"}, {"--version=2"}}) {
    const std::string& wrong = args.size() > 1 ? args[1] : args[0];
    SCOPED_TRACE(wrong);
    std::vector<std::string> argv = {p.exe.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const command_result r = run_command(argv, {p.dir.path});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tepa.exe: unbekannte Angabe \"" + wrong + "\" (Hilfe: tepa.exe --help)\n");
  }
  EXPECT_EQ(entries(p.dir.path), std::set<std::string>{"tepa.exe"});

  pty_options popt;
  popt.shell_command = "exec ./tepa.exe -V";
  pty_session s(popt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.wait_exit());
  EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 2);
  EXPECT_EQ(s.output(), "tepa.exe: unbekannte Angabe \"-V\" (Hilfe: tepa.exe --help)\r\n");
  EXPECT_TRUE(modes_restored(s));

  run_options opt;
  opt.program = p.exe;
  opt.arguments = {"1999", "", "-", "/?", "/h", "--", "-V", "--help"};
  opt.cwd = p.dir.path;
  opt.input = "90\r2024\r\x1b";
  const run_result r = run_program(opt);
  ASSERT_TRUE(ended_normally(r)) << r.out;
  EXPECT_NE(r.out.find(" Es sind folgende Text-Monats-Files:"), std::string::npos) << r.out;
  for (int m = 1; m <= 12; m++) EXPECT_TRUE(fs::exists(p.dir.path / month_file_name(m, "24")));
  EXPECT_EQ(r.out.find("Aufruf"), std::string::npos);
}

// On a terminal the help leaves the terminal alone: no screen is drawn, no
// mode changed; the terminal shows the text and nothing else.
TEST(ConventionsE2E, HelpOnATerminalLeavesItAlone) {
  program_dir p;
  const command_result piped = run_command({p.exe.string(), "--help"}, {p.dir.path});
  ASSERT_EQ(piped.status, 0);

  pty_options opt;
  opt.shell_command = "exec ./tepa.exe --help";
  pty_session s(opt);
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.wait_exit());
  EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
  std::string shown = s.output();
  std::erase(shown, '\r');  // the terminal's own CR before each LF
  EXPECT_EQ(shown, piped.out);
  EXPECT_TRUE(modes_restored(s));
}

// A folder named in UTF-8 with a letter of both cases in code page 437
// ("Jürgen") holding the program: the screen's list shows the folder upper-
// cased as DOS did ("JÜRGEN", the code page's 0x9A drawn as Ü), and the
// twelve files land in that folder, not in a new one.
TEST(ConventionsE2E, TheScreenShowsTheFolderUpperCasedAsDosDid) {
  pty_options opt;
  opt.shell_command = "cd J\xc3\xbcrgen && exec ./tepa.exe";
  pty_session s(opt);
  const fs::path folder = s.root / "J\xc3\xbcrgen";
  ASSERT_TRUE(fs::create_directory(folder));
  fs::copy_file(OHNE_PROGRAM, folder / "tepa.exe");

  // The screen as DOS showed it for that folder, "Ü" its code page's 0x9A:
  // the list's lines wrap and scroll it where the folder's path is long.
  const expected_screens e = screens_for(s, "90\r2024\r", dos_form(s.root) + "\\J\x9aRGEN");
  ASSERT_TRUE(at_separator_prompt(s));
  ASSERT_TRUE(at_year_prompt(s, "90"));
  ASSERT_TRUE(at_esc_prompt(s, "2024", e.waits.back().cur_y));
  EXPECT_TRUE(shows_model(s, e.waits.back()));
  // Each path that stands whole on the screen names the folder so, read
  // across the rows a long one wraps into: all twelve unless the list has
  // scrolled, December's always.
  std::string shown, modelled;
  for (int row = 1; row <= s.opt.rows; ++row) shown += s.text(row);
  for (int row = 1; row <= screen_rows; ++row) modelled += model_row(e.waits.back(), row);
  const std::string shown_dir = dos_form(s.root) + "\\J\xc3\x9cRGEN\\";
  for (int m = 1; m <= 12; m++) {
    const std::string path = " " + shown_dir + month_file_name(m, "24");
    if (m < 12 && modelled.find(path) == std::string::npos) continue;
    EXPECT_NE(shown.find(path), std::string::npos) << path << "\n" << s.dump();
  }
  s.type("\x1b");
  ASSERT_TRUE(s.wait_exit());

  EXPECT_EQ(entries(s.root), (std::set<std::string>{"J\xc3\xbcrgen", "tepa.exe"}));
  std::set<std::string> expected = {"tepa.exe"};
  for (int m = 1; m <= 12; m++) expected.insert(month_file_name(m, "24"));
  EXPECT_EQ(entries(folder), expected);
}

}  // namespace

namespace {

// Folders whose names have characters that code page 437 lacks: "€URO ☃"
// and, beside it, "–URO ☃" (an en dash), which the DOS side spells the
// same, "?URO ?": one "?" for each such character, however many bytes it
// takes, the rest as it is. Started in either folder, or finding itself in
// one through PATH, the program lists its files under that spelling, and
// they land in that very folder, not in its twin: the en dash's folder comes
// first in byte order, where a lookup by the shown name alone would go.
TEST(ConventionsE2E, ACharacterTheCodePageLacksShowsAsOneQuestionMark) {
  const std::string euro = "\xe2\x82\xacURO \xe2\x98\x83", dash = "\xe2\x80\x93URO \xe2\x98\x83";
  const struct {
    const char* name;
    std::string cwd, path;  // below the test's folder; path empty: no PATH entry
    std::string lands_in;
  } cases[] = {
      {"started in the euro's folder", euro, "", euro},
      {"started in the dash's folder", dash, "", dash},
      {"found through PATH", "", euro, euro},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir tmp;
    for (const std::string& folder : {euro, dash}) {
      ASSERT_TRUE(fs::create_directory(tmp.path / folder));
      fs::copy_file(OHNE_PROGRAM, tmp.path / folder / "tepa.exe");
    }
    run_options opt;
    opt.program = tmp.path / (c.path.empty() ? c.cwd : c.path) / "tepa.exe";
    opt.cwd = tmp.path / c.cwd;
    if (!c.path.empty()) opt.path_env = (tmp.path / c.path).string() + ":/usr/bin:/bin";
    opt.input = "90\r2024\r\x1b";
    const run_result r = run_program(opt);
    ASSERT_TRUE(ended_normally(r)) << r.out;
    const std::string shown = dos_form(tmp.path) + "\\?URO ?\\";
    std::set<std::string> expected = {"tepa.exe"};
    for (int m = 1; m <= 12; m++) {
      EXPECT_NE(r.out.find("\n " + shown + month_file_name(m, "24")), std::string::npos)
          << shown << month_file_name(m, "24") << " in\n"
          << r.out;
      expected.insert(month_file_name(m, "24"));
    }
    EXPECT_EQ(entries(tmp.path / c.lands_in), expected);
    EXPECT_EQ(entries(tmp.path / (c.lands_in == euro ? dash : euro)),
              std::set<std::string>{"tepa.exe"});
  }
}

}  // namespace
