// tepa-pdf end to end at the edges of its files: what is no text to set (a
// PDF under another name, a file with NUL bytes), what the PDF it writes
// begins with, and why a PDF could not be saved, each cause as the user
// meets it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pdf_read.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// tepa-pdf in `folder` as a user who is not root: as the test's own user,
// or, when the test runs as root, as the unprivileged user 65534.
command_result pdf_run_as_user(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  argv.push_back(OHNE_PDF_PROGRAM);
  argv.insert(argv.end(), args.begin(), args.end());
  command_options options;
  options.cwd = folder;
  return run_command(argv, options);
}

// Notes that hardly compress: `lines` lines of letters in no order, so that
// their PDF takes more than 10 KB.
std::string notes(int lines, std::uint32_t seed) {
  std::string text;
  for (int line = 0; line < lines; line++) {
    for (int k = 0; k < 60; k++) {
      seed = seed * 1103515245u + 12345u;
      text += static_cast<char>('a' + (seed >> 16) % 26);
    }
    text += "\r\n";
  }
  return text;
}

struct PdfFilesE2E : ::testing::Test {
  temp_dir tmp;
  fs::path dir = tmp.path / "calendars";
  void SetUp() override { fs::create_directories(dir); }
  // The names in `where` (the folder of the files by default), sorted.
  std::vector<std::string> names(const fs::path& where = {}) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(where.empty() ? dir : where))
      n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
};

// A PDF is refused by what it holds, whatever its name says, and so is a
// file with NUL bytes (UTF-16 text without its byte-order mark, a program,
// an image): set as text they
// would give pages of odd characters. "%PDF-" later in a text, and text of
// every other byte, are still text. The files refused get no PDF, and the
// others are done.
TEST_F(PdfFilesE2E, WhatIsNoTextIsRefusedByWhatItHolds) {
  write_file(dir / "notiz.txt", "x\r\n");
  ASSERT_EQ(pdf_run(dir, {"notiz.txt"}).status, 0);
  const std::string pdf = slurp(dir / "notiz.pdf");
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  write_file(dir / "renamed.txt", pdf);
  write_file(dir / "05_24.txt", pdf);
  write_file(dir / "nul.txt", std::string("Zeile\r\n\0\r\n", 10));
  write_file(dir / "utf16.txt", std::string("K\0A\0L\0\r\0\n\0", 10));
  write_file(dir / "zero.txt", std::string(1, '\0'));
  write_file(dir / "mentions.txt", "Notiz: %PDF-1.4 steht mitten im Text\r\n");
  std::string every_byte;
  for (int b = 1; b < 256; b++) every_byte += static_cast<char>(b);
  write_file(dir / "bytes.txt", every_byte);
  write_file(dir / "01_24.txt", "Januar\r\n");
  fs::remove(dir / "notiz.pdf");
  const command_result r = pdf_run(
      dir, {"renamed.txt", "nul.txt", "mentions.txt", "utf16.txt", "zero.txt", "bytes.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "mentions.pdf: 1 Seite\nbytes.pdf: 1 Seite\n");
  EXPECT_EQ(r.err,
            "renamed.txt: ist ein PDF, keine Textdatei\n"
            "nul.txt: enthält Null-Bytes, ist keine Textdatei\n"
            "utf16.txt: enthält Null-Bytes, ist keine Textdatei\n"
            "zero.txt: enthält Null-Bytes, ist keine Textdatei\n");
  // Among the month files of the folder too.
  const command_result all = pdf_run(dir, {});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.out, "01_24.pdf: 1 Seite\n");
  EXPECT_EQ(all.err, "05_24.txt: ist ein PDF, keine Textdatei\n");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"01_24.pdf", "01_24.txt", "05_24.txt", "bytes.pdf",
                                      "bytes.txt", "mentions.pdf", "mentions.txt", "notiz.txt",
                                      "nul.txt", "renamed.txt", "utf16.txt", "zero.txt"}));
}

// A text Notepad saved as "Unicode" (UTF-16 with its byte-order mark, in
// either byte order) or as UTF-8 with the mark is read as text: the PDF
// shows its umlauts and no trace of the mark.
TEST_F(PdfFilesE2E, MarkedUnicodeTextIsReadAsText) {
  const std::string utf8 = "Kalender f\xC3\xBCr M\xC3\xA4rz\r\nZeile 2\r\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (const char c : std::string("Kalender f\xFCr M\xE4rz\r\nZeile 2\r\n")) {
    le += {c, '\0'};
    be += {'\0', c};
  }
  write_file(dir / "01_24.txt", le);
  write_file(dir / "02_24.txt", be);
  write_file(dir / "03_24.txt", "\xEF\xBB\xBF" + utf8);
  const command_result r = pdf_run(dir, {});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "01_24.pdf: 1 Seite\n02_24.pdf: 1 Seite\n03_24.pdf: 1 Seite\n");
  for (const char* pdf : {"01_24.pdf", "02_24.pdf", "03_24.pdf"}) {
    SCOPED_TRACE(pdf);
    const std::string text = run_command({"pdftotext", "-layout", (dir / pdf).string(), "-"}).out;
    EXPECT_NE(text.find("Kalender f\xC3\xBCr M\xC3\xA4rz"), std::string::npos) << text;
    EXPECT_NE(text.find("Zeile 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos) << text;
    EXPECT_EQ(pdf_info(dir / pdf, "Title"), "Kalender für März");
  }
}

// A name that cannot lead to a file, because a part of its path is a file,
// is a file not found.
TEST_F(PdfFilesE2E, APathThroughAFileIsAFileNotFound) {
  write_file(dir / "01_24.txt", "x\r\n");
  const command_result r = pdf_run(dir, {"01_24.txt/02_24.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "01_24.txt/02_24.txt: Datei nicht gefunden\n");
}

// The PDF's first line names its version and the second is a comment of
// bytes above 127, which programs that guess take as the sign of a binary
// file (and so do not change its line ends).
TEST_F(PdfFilesE2E, ThePdfBeginsWithItsVersionAndABinaryComment) {
  write_file(dir / "01_24.txt", "x\r\n");
  ASSERT_EQ(pdf_run(dir, {"01_24.txt"}).status, 0);
  const std::string pdf = slurp(dir / "01_24.pdf");
  const std::size_t first = pdf.find('\n');
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(pdf.substr(0, 7), "%PDF-1.");
  EXPECT_EQ(first, 8u);
  const std::size_t second = pdf.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string comment = pdf.substr(first + 1, second - first - 1);
  ASSERT_GE(comment.size(), 5u) << comment;
  EXPECT_EQ(comment[0], '%');
  EXPECT_TRUE(std::all_of(comment.begin() + 1, comment.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80;
  })) << comment;
}

const std::string cannot_save = ": läßt sich nicht speichern";
const std::string older_stays = " (eine ältere Datei bleibt, wie sie war)";

// A folder, or another thing that is no file, in the PDF's place: it is
// named, and there was no older file.
TEST_F(PdfFilesE2E, AFolderInThePdfsPlaceIsNamed) {
  write_file(dir / "01_24.txt", "x\r\n");
  write_file(dir / "02_24.txt", "x\r\n");
  fs::create_directory(dir / "01_24.pdf");
  ASSERT_EQ(mkfifo((dir / "02_24.pdf").c_str(), 0644), 0);
  const command_result r = pdf_run(dir, {"01_24.txt", "02_24.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "01_24.pdf" + cannot_save + ": ein Ordner dieses Namens ist im Weg\n" +
                       "02_24.pdf" + cannot_save +
                       ": an ihrer Stelle steht ein Gerät, eine Pipe oder ein Socket\n");
  EXPECT_TRUE(fs::is_directory(dir / "01_24.pdf"));
  EXPECT_EQ(names(),
            (std::vector<std::string>{"01_24.pdf", "01_24.txt", "02_24.pdf", "02_24.txt"}));
}

// An older PDF its owner made read-only stays as it is, for root too.
TEST_F(PdfFilesE2E, AReadOnlyOlderPdfIsNamedAndKept) {
  write_file(dir / "01_24.txt", "x\r\n");
  write_file(dir / "01_24.pdf", "alte Fassung");
  fs::permissions(dir / "01_24.pdf", fs::perms::owner_read | fs::perms::group_read);
  const command_result r = pdf_run(dir, {"01_24.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "01_24.pdf" + cannot_save + ": die vorhandene Datei ist schreibgeschützt" +
                       older_stays + "\n");
  EXPECT_EQ(slurp(dir / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(names(), (std::vector<std::string>{"01_24.pdf", "01_24.txt"}));
}

// A folder the user may not write in: a new PDF cannot be made there, and
// an older one (which the user may write) stays.
TEST_F(PdfFilesE2E, AFolderWithoutTheRightToWriteIsNamed) {
  write_file(dir / "01_24.txt", "x\r\n");
  write_file(dir / "02_24.txt", "x\r\n");
  write_file(dir / "01_24.pdf", "alte Fassung");
  fs::permissions(dir / "01_24.pdf", fs::perms::all & ~fs::perms::owner_exec &
                                         ~fs::perms::group_exec & ~fs::perms::others_exec);
  fs::permissions(tmp.path, fs::perms::all);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // As root the run is another user's; as a user the folder is the user's
  // own, made read-only.
  if (geteuid() != 0) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
  const command_result r = pdf_run_as_user(dir, {"01_24.txt", "02_24.txt"});
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "01_24.pdf" + cannot_save + ": keine Schreibrechte im Ordner" + older_stays +
                       "\n02_24.pdf" + cannot_save + ": keine Schreibrechte im Ordner\n");
  EXPECT_EQ(slurp(dir / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(names(), (std::vector<std::string>{"01_24.pdf", "01_24.txt", "02_24.txt"}));
}

// No room for the PDF: on a tiny file system of the test's own where it may
// mount one (root), and under a file size limit, which the host reports
// the same way. The older PDF stays, and no part of a new one is left.
TEST_F(PdfFilesE2E, NoRoomLeftIsNamed) {
  const auto expect_no_room = [](const command_result& r) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "01_24.pdf" + cannot_save + ": kein Platz mehr auf dem Datenträger" +
                         older_stays + "\n02_24.pdf" + cannot_save +
                         ": kein Platz mehr auf dem Datenträger\n");
  };
  write_file(tmp.path / "januar.txt", notes(400, 1));
  write_file(tmp.path / "februar.txt", notes(400, 2));
  const std::vector<std::string> files = {"01_24.txt", "02_24.txt"};
  const std::vector<std::string> left = {"01_24.pdf", "01_24.txt", "02_24.txt"};

  fs::create_symlink("../januar.txt", dir / "01_24.txt");
  fs::create_symlink("../februar.txt", dir / "02_24.txt");
  write_file(dir / "01_24.pdf", "alte Fassung");
  expect_no_room(pdf_run(dir, files, 2048));
  EXPECT_EQ(slurp(dir / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(names(), left);

  // 8 KB: a page for the older PDF and one more, where the new one needs
  // three.
  const fs::path disk = tmp.path / "disk";
  fs::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k,mode=0755") != 0) {
    std::cout << "No tmpfs can be mounted here; the file size limit stood for a full disk.\n";
    return;
  }
  fs::create_symlink("../januar.txt", disk / "01_24.txt");
  fs::create_symlink("../februar.txt", disk / "02_24.txt");
  write_file(disk / "01_24.pdf", "alte Fassung");
  const command_result r = pdf_run(disk, files);
  expect_no_room(r);
  EXPECT_EQ(slurp(disk / "01_24.pdf"), "alte Fassung");
  EXPECT_EQ(names(disk), left);
  umount2(disk.c_str(), MNT_DETACH);
}

// A link in the PDF's place that another user made may lead anywhere, so
// it is not written through; the message says no more than that the file
// cannot be saved, and the link stays. Only root can give a link away.
TEST_F(PdfFilesE2E, ALinkOfAnotherUserIsNotWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link another user's";
  write_file(dir / "01_24.txt", "x\r\n");
  write_file(tmp.path / "elsewhere.pdf", "fremd");
  fs::create_symlink("../elsewhere.pdf", dir / "01_24.pdf");
  ASSERT_EQ(lchown((dir / "01_24.pdf").c_str(), 65534, 65534), 0);
  const command_result r = pdf_run(dir, {"01_24.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "01_24.pdf" + cannot_save + "\n");
  EXPECT_EQ(slurp(tmp.path / "elsewhere.pdf"), "fremd");
  EXPECT_TRUE(fs::is_symlink(dir / "01_24.pdf"));
}

// A file over 64 MB is refused by its size before it is read: under an
// address space of 48 MB, which a run on a month file fits in and reading
// a file of 1 GB does not, the run names the file and goes on to the next.
// A sanitizer's shadow memory cannot live under such a limit.
#if defined(__SANITIZE_ADDRESS__)
#define OHNE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OHNE_SANITIZED 1
#endif
#endif
TEST_F(PdfFilesE2E, AFileOver64MbIsRefusedUnread) {
#ifdef OHNE_SANITIZED
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  { std::ofstream large(dir / "large.txt", std::ios::binary); }
  fs::resize_file(dir / "large.txt", 1ull << 30);  // sparse: it takes no room
  write_file(dir / "01_24.txt", "x\r\n");
  command_options options;
  options.cwd = dir;
  const command_result r = run_command({"sh", "-c", "ulimit -v 49152 && exec \"$0\" \"$@\"",
                                        OHNE_PDF_PROGRAM, "large.txt", "01_24.txt"},
                                       options);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "01_24.pdf: 1 Seite\n");
  EXPECT_EQ(r.err, "large.txt: ist größer als 64 MB, keine Monatsdatei\n");
}

}  // namespace
