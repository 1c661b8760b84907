// How both programs read the words of their command lines: which word is an
// option, in the "-" and "--" forms and, where the host's own programs take
// them so (Windows: "/quer", "/?"), in the host's form too.
#pragma once

#include <string>
#include <string_view>

// What one word of a command line is.
enum class word_kind {
  operand,         // no option: a file's name, a number, a lone "-"
  end_of_options,  // "--": every word after it is an operand
  option,          // an option, spelt in `command_word::option`
};

struct command_word {
  word_kind kind = word_kind::operand;
  // An option as the programs compare it: "--name" for a long one and for
  // its host form ("/name", "/NAME" alike, as the host's own programs take
  // their options in any letter case), "-x..." for a short one as it is
  // written, and "/?" for the host's way to ask for the help.
  std::string option;
};

// Reads `word`. A word of more than one character that begins with "-" is
// an option; so is one that begins with `host_mark` ('/' on Windows; 0 where
// the host has no form of its own), where a lone mark is an operand, as a
// lone "-" is. By custom a lone "-" names standard input or output where a
// program takes files: it is never an option.
command_word read_command_word(std::string_view word, char host_mark);
