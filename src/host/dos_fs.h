// The DOS file system as the program sees it: drives, backslash paths,
// case-insensitive names, and a PATH of ';'-separated DOS directories. Each
// host layer provides it (on POSIX one drive C: whose root is "/").
#pragma once

#include <cstddef>
#include <string>

#include "host/file_causes.h"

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
  // Removes what runs that died while writing a month file left in the
  // folder at a DOS path (empty: the working directory); the files of a run
  // still going stay.
  virtual void clear_leftovers(const std::string& dir);
  // Puts on the disk the names of the month files closed since the last
  // call (each folder they stand in once), for after the run's last file:
  // after a power cut they then stand under their names too. False when a
  // folder could not be synced; the files are in place all the same.
  virtual bool sync_folders();
  // Why the last open_file, write_file or close_file that failed did fail,
  // as far as the host could tell; other when it could not, or when none
  // failed yet.
  virtual replace_failure last_failure() const;
};

// The host seen as a DOS machine.
dos_view& host_dos();
