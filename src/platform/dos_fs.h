// The DOS file system as the program sees it on the host: one drive C: whose
// root is the host's "/", backslash paths, case-insensitive names, and a PATH
// of ';'-separated DOS directories.
#pragma once

#include <cstddef>
#include <string>

// What the program asks of the DOS machine: the program-file search and the
// month files. The host provides one (host_dos()); tests give a fake one.
class dos_view {
 public:
  virtual ~dos_view() = default;
  // The current drive's letter, upper case.
  virtual char current_drive() const = 0;
  // A drive's current directory in DOS form, without leading or trailing
  // backslash; empty for the root.
  virtual std::string current_dir(char drive) const = 0;
  // Whether a file or directory exists at the DOS path.
  virtual bool find_first(const std::string& path) const = 0;
  // The PATH variable in DOS form; empty when it is unset.
  virtual std::string path_variable() const = 0;

  // The month files. A view that only answers the search has none: every
  // open fails.
  //
  // Opens the file at a DOS path for writing its new text; a handle, or -1
  // when it cannot be opened (nothing has changed then). Only a regular file,
  // or a link to one, is written; a directory, FIFO, device or socket in its
  // place, or a file the user may not write, cannot be opened.
  virtual int open_file(const std::string& path);
  // Writes all n bytes of the new text; false when they could not all be
  // written.
  virtual bool write_file(int handle, const void* data, std::size_t n);
  // Ends the file: true when everything written now stands under its name;
  // false when it could not be put in place, and then the old file of that
  // name is as it was.
  virtual bool close_file(int handle);
  // Gives up the file after a failed write: nothing of the new text is kept
  // and the old file of that name is as it was.
  virtual void remove_file(int handle);
};

// The host seen as a DOS machine.
dos_view& host_dos();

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

// The month files on the host. The new text of a file is written beside it
// and takes the old file's place whole when it is closed; until then the old
// file, or the file a link leads to, is as it was.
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
