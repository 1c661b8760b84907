// The outermost frame of both programs: what escapes ends in one line and
// status 3, with the terminal given back first.
#include "host/boundary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

// A stream in a folder of the test's own that the boundary writes into,
// read back whole.
class captured {
 public:
  // Opening needs the folder to exist already, which holds because dir_ is declared before file_
  // and so is built first. Binary mode keeps line ends as written, so byte counts and texts
  // compare equal on every host.
  captured() : file_(std::fopen((dir_.path / "stderr").string().c_str(), "w+b")) {}
  ~captured() {
    if (file_ != nullptr) std::fclose(file_);
  }
  std::FILE* stream() const { return file_; }
  std::string str() const {
    // The bytes may still sit in the stream's buffer, and slurp reads the file by its path, so
    // without the flush it could miss them.
    std::fflush(file_);
    return slurp(dir_.path / "stderr");
  }

 private:
  // Must stay above file_: members are built in this order.
  temp_dir dir_;
  std::FILE* file_;
};

TEST(Boundary, AnEscapingExceptionGivesTheTerminalBackAndEndsWithOneLine) {
  struct row {
    const char* what;
    std::function<int()> body;
    bool give_back_throws;
    int status;
    std::string line;  // what standard error gets
  };
  // Expected for std::bad_array_new_length too, as it derives from std::bad_alloc.
  const std::string short_of_memory = "tepa.exe: zu wenig Speicher, das Programm ist beendet.\n";
  const std::string unexpected = "tepa.exe: unerwarteter Fehler, das Programm ist beendet.\n";
  const row rows[] = {
      {"returns", [] { return 1; }, false, 1, ""},
      {"returns 0", [] { return 0; }, false, 0, ""},
      {"memory exhausted", []() -> int { throw std::bad_alloc(); }, false, 3, short_of_memory},
      {"an array too long", []() -> int { throw std::bad_array_new_length(); }, false, 3,
       short_of_memory},
      {"a library's error", []() -> int { throw std::out_of_range("stol"); }, false, 3, unexpected},
      {"no std::exception", []() -> int { throw 42; }, false, 3, unexpected},
      {"the give-back throws too", []() -> int { throw std::bad_alloc(); }, true, 3,
       short_of_memory},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> events;
    captured errors;
    const int status = run_guarded(
        "tepa.exe",
        [&] {
          // Bodies and give-back log into one list, so comparing it checks order and number of
          // calls at once.
          events.push_back("body");
          return r.body();
        },
        [&] {
          // The line comes after the terminal is back.
          events.push_back("give back, " + std::to_string(errors.str().size()) + " bytes written");
          // Thrown only after the event is logged, so this row expects the same events as the
          // others that fail; status 3 and the memory line must survive the second exception.
          if (r.give_back_throws) throw std::runtime_error("terminal gone");
        },
        errors.stream());
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(errors.str(), r.line);
    // An empty line marks a body that returned: its status passes through and the give-back is not
    // called. Otherwise 0 bytes shows that the give-back ran before the line was written.
    const std::vector<std::string> expected =
        r.line.empty() ? std::vector<std::string>{"body"}
                       : std::vector<std::string>{"body", "give back, 0 bytes written"};
    EXPECT_EQ(events, expected);
  }
}

TEST(Boundary, TheLineNamesTheProgram) {
  captured errors;
  EXPECT_EQ(run_guarded(
                "tepa-pdf", []() -> int { throw std::runtime_error("x"); }, [] {}, errors.stream()),
            3);
  EXPECT_EQ(errors.str(), "tepa-pdf: unerwarteter Fehler, das Programm ist beendet.\n");
}

}  // namespace
