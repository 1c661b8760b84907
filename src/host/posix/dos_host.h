// The POSIX host's DOS view underneath: DOS paths mapped to host paths, and
// the month files written on the host. The host view (host_dos()) is built on
// these; tests of the host layer call them directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The host path a DOS path names: drive C: is "/", a relative path starts from
// the working directory, each component is matched exactly first and then
// ASCII case-insensitively (the first in byte order). A path that begins with
// a directory the host view handed out (its current directory, a PATH entry),
// in whatever letter case, names exactly that host directory; the lookup by
// case applies only to what lies beyond it. Empty when the path lies on
// another drive. Components that exist nowhere keep their spelling. Paths
// have no length limit.
//
// The directories handed out, and those below them, are listed at most once
// per run; a name looked up there and not found is taken as created, since
// the program creates its files under exactly the names this gives.
std::string host_path(const std::string& dos_path);
// The names in host directory `dir` as this run listed them for host_path;
// empty when it has not listed that directory.
std::optional<std::vector<std::string>> listed_names(const std::string& dir);

// The month files on the host. The new text of a file is written beside it
// and takes the old file's place whole when it is closed; until then the old
// file, or the file a link leads to, is as it was. A link is followed only
// when it belongs to the user or to root.
//
// Opens the month file at a DOS path for its new text: an existing entry of
// any letter case keeps its name, a missing one is created under the name
// given. -1 when it cannot be opened: no regular file (or link to one) and no
// free name there, a file the user may not write, or a directory in which no
// file can be made.
int dos_open(const std::string& dos_path);
// Writes all n bytes; false when the file system took fewer.
bool dos_write(int handle, const void* data, std::size_t n);
// Puts the new text in place of the old file, with the old file's permission
// bits; false when that failed, and then the old file is as it was. False
// too for a handle that is not an open month file.
bool dos_close(int handle);
// Gives up the new text; the old file is as it was.
void dos_remove(int handle);
// Removes the temporary files that runs no longer going left in the folder
// at a DOS path (empty: the working directory).
void dos_clear_leftovers(const std::string& dos_dir);
