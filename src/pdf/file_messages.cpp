/*
 * Turns the outcome of reading or saving a file into German wording for the user. read_failure and
 * not_text give only the reason, without the file's name, while save_failure begins with the
 * target and builds the whole message. Both directions word a file held open alike, from
 * cause_words and the same advice.
 */
#include "pdf/file_messages.h"

#include "host/file_causes.h"

namespace {

// What a user can do about a file another program holds open.
constexpr std::string_view in_use_advice = ": dort schließen und noch einmal starten";

}  // namespace

std::string read_failure(read_result r) {
  switch (r) {
    case read_result::missing:
      return "Datei nicht gefunden";
    case read_result::folder:
      return "ist ein Ordner, keine Datei";
    case read_result::device:
      return "ist ein Gerät, keine Datei";
    case read_result::not_a_file:
      return "ist eine Pipe (FIFO) oder ein Socket, keine Datei";
    case read_result::too_large:
      return "ist größer als 64 MB, keine Monatsdatei";
    case read_result::no_permission:
      return "läßt sich nicht lesen: keine Leserechte";
    case read_result::in_use:
      return std::string(cause_words(replace_failure::in_use)) + std::string(in_use_advice);
    case read_result::read_error:
      return "läßt sich nicht lesen: Lesefehler auf dem Datenträger";
    // Takes every result without a case of its own, so a value added to read_result still gets a
    // reason.
    default:
      return "läßt sich nicht lesen";
  }
}

const char* not_text(std::string_view contents) {
  // Tested before the NUL search, since a PDF's binary streams usually hold NUL bytes and would
  // get the vaguer reason.
  if (contents.starts_with("%PDF-")) return "ist ein PDF, keine Textdatei";
  if (contents.find('\0') != std::string_view::npos)
    return "enthält Null-Bytes, ist keine Textdatei";
  return nullptr;
}

std::string save_failure(const std::string& target, const replace_outcome& outcome) {
  std::string text = target + ": läßt sich nicht speichern";
  // Without words for the cause the message simply ends after "speichern", with no dangling colon.
  if (const std::string_view words = cause_words(outcome.failure); !words.empty())
    text += ": " + std::string(words);
  if (outcome.failure == replace_failure::in_use) text += in_use_advice;
  if (outcome.older) text += " (eine ältere Datei bleibt, wie sie war)";
  return text;
}
