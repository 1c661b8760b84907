// Why a file could not be saved, and the words both programs tell the user
// for each cause ("01_25.txt: kein Platz mehr auf dem Datenträger"). The
// words are written once here; each host maps its own error codes to these
// causes (replace_host::last_failure).
#pragma once

#include <string_view>

// Why a file could not be replaced, as the user is to be told: no room
// left (a full disk, a quota, a file size limit), no right to write in the
// folder or on a read-only medium, a folder standing at the path, some
// other thing that is no file there (a device, a pipe, a socket), an old
// file the user may not write, a file another program
// holds open so that it cannot be replaced, or anything else.
enum class replace_failure {
  none,
  no_space,
  no_permission,
  folder_in_the_way,
  non_file_in_the_way,
  write_protected,
  in_use,
  other
};

// The words (UTF-8) that name `cause` after the file's name and a colon;
// empty for none and other, which have no words of their own.
std::string_view cause_words(replace_failure cause);
