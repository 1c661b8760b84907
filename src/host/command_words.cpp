/*
 * Sorts a command-line word by its leading characters and gives host-form options the spelling of
 * long ones.
 */
#include "host/command_words.h"

command_word read_command_word(std::string_view word, char host_mark) {
  if (word == "--") return {word_kind::end_of_options, {}};
  if (word.size() < 2) return {};
  if (word.front() == '-') return {word_kind::option, std::string(word)};
  if (host_mark == 0 || word.front() != host_mark) return {};
  const std::string_view name = word.substr(1);
  if (name == "?") return {word_kind::option, "/?"};
  // Only ASCII letters are folded: with mark '/', "/QUER" becomes "--quer".
  std::string option = "--";
  for (const char ch : name)
    option += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  return {word_kind::option, option};
}
