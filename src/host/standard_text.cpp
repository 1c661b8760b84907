#include "host/standard_text.h"

#include "host/text_out.h"

std::string lost_output_line(std::string_view program) {
  return std::string(program) +
         ": die Ausgabe fehlt, die Standardausgabe ist geschlossen oder voll.\n";
}

std::string unknown_option_line(std::string_view program, std::string_view option) {
  const std::string name(program);
  return name + ": unbekannte Angabe \"" + std::string(option) + "\" (Hilfe: " + name +
         " --help)\n";
}

bool text_output::put(std::string_view text) {
  if (out_(text)) return true;
  lost_ = true;
  return false;
}

int text_output::finish(std::string_view program, int status) {
  if (!lost_) return status;
  if (!told_) err_(lost_output_line(program));
  told_ = true;
  return status == 0 ? 1 : status;
}

text_output& standard_text() {
  static text_output output(write_text_out, write_text_err);
  return output;
}

int answer_question(std::string_view program, std::string_view text) {
  standard_text().put(text);
  return standard_text().finish(program, 0);
}

int refuse_option(std::string_view program, std::string_view option) {
  standard_text().message(unknown_option_line(program, option));
  return status_usage;
}
