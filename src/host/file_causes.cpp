/*
 * Turns each cause of a failed save into a fixed German phrase; the views point at string
 * literals, so they stay valid for the whole run.
 */
#include "host/file_causes.h"

std::string_view cause_words(replace_failure cause) {
  switch (cause) {
    case replace_failure::no_space:
      return "kein Platz mehr auf dem Datenträger";
    case replace_failure::no_permission:
      return "keine Schreibrechte im Ordner";
    case replace_failure::folder_in_the_way:
      return "ein Ordner dieses Namens ist im Weg";
    case replace_failure::non_file_in_the_way:
      return "an ihrer Stelle steht ein Gerät, eine Pipe oder ein Socket";
    case replace_failure::write_protected:
      return "die vorhandene Datei ist schreibgeschützt";
    case replace_failure::in_use:
      return "ist in einem anderen Programm geöffnet";
    // An enumerator without its own case also ends here and yields the empty view.
    default:
      return {};
  }
}
