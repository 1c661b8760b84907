// The month files of a host's DOS view, written the same way on every host:
// each open file is a replacement under way (replace.h), kept by its handle,
// so the old file of that name keeps every byte until the new text stands
// whole in its place. A host's view derives from month_file_view and says
// only where a DOS path lies on the host.
#pragma once

#include <cstddef>
#include <string>

#include "host/dos_fs.h"

class month_file_view : public dos_view {
 public:
  // Opens the month file at a DOS path for its new text: an existing entry
  // of any letter case keeps its name, a missing one is made under the name
  // given. Returns a handle, or -1 when the file cannot be opened: the path
  // ends in a separator or names nothing on the host, no regular file (or
  // link to one) and no free name stands there, the user may not write the
  // file, or no file can be made in its folder. Nothing has changed then.
  int open_file(const std::string& path) final;
  // Writes all n bytes of the new text; false when the file system took
  // fewer or the handle is not an open month file.
  bool write_file(int handle, const void* data, std::size_t n) final;
  // Puts the new text in place of the old file, with the old file's
  // metadata, and ends the handle. False when that failed (the old file is
  // then as it was) or the handle is not an open month file.
  bool close_file(int handle) final;
  // Gives up the new text and ends the handle; the old file is as it was.
  void remove_file(int handle) final;
  // Removes the temporary files that runs no longer going left in the
  // folder at a DOS path (empty: the working directory); nothing when the
  // folder names nothing on the host.
  void clear_leftovers(const std::string& dir) final;
  // Syncs each folder in which a month file took its place since the last
  // call; false when one could not be synced.
  bool sync_folders() final;
  // Why the last open, write or close of a month file failed.
  replace_failure last_failure() const final;

 private:
  // The host path of the file at a DOS path, in the form the host's
  // replace_host takes; empty when it names no file the host can write
  // (another drive, a device).
  virtual std::string host_file(const std::string& dos_path) const = 0;
  // The host path of the folder at a DOS path (empty: the working
  // directory), ending in a separator; empty when it names none.
  virtual std::string host_folder(const std::string& dos_dir) const = 0;

  replace_failure last_failure_ = replace_failure::other;
};
