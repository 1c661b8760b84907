#include "host/boundary.h"

#include <new>

int run_guarded(const char* program, const std::function<int()>& body,
                const std::function<void()>& give_back, std::FILE* errors) {
  const char* what = nullptr;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    what = ": zu wenig Speicher, das Programm ist beendet.";
  } catch (...) {
    what = ": unerwarteter Fehler, das Programm ist beendet.";
  }
  // The terminal first, so that the line shows in the shell's own state;
  // the line is put together from fixed texts, with no memory to ask for.
  try {
    give_back();
  } catch (...) {
  }
  std::fputs(program, errors);
  std::fputs(what, errors);
  std::fputc('\n', errors);
  std::fflush(errors);
  return status_unexpected_end;
}
