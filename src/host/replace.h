// How a file is replaced: its new text goes into a temporary file beside it,
// which is written whole, synced, closed, given the old file's metadata and
// moved over the old file in one rename. Whatever fails on the way, the old
// file (or the file a link leads to) is as it was and no temporary file
// stays. The policy is written once here, over the small primitives each
// host provides (replace_host); paths are the host's own, UTF-8 on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What can stand at a path: nothing, a regular file, a symbolic link,
// anything else (a folder, FIFO, device, socket), or what could not be told.
enum class file_kind { missing, regular, link, other, unknown };

// What stands at a path, without following a link.
struct file_facts {
  file_kind kind = file_kind::unknown;
  // A link: whether it and every link after it belong to the user running
  // the program or to root, and the path of what it finally leads to, with
  // that file's kind. A regular file: its path as the file system spells
  // it, where the host matches names without regard to case (else empty).
  bool link_trusted = false;
  std::string target;
  file_kind target_kind = file_kind::unknown;
  // The regular file's metadata (the link's target for a link): permission
  // bits or attributes, owner and group, as the host reads them.
  std::uint32_t bits = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
  // Whether the user may write it.
  bool writable = false;
};

// The primitives of one host. Each does one system call's worth of work.
class replace_host {
 public:
  virtual ~replace_host() = default;
  // What stands at `path`, without following a link there (a link's facts
  // describe what it finally leads to); kind unknown when it cannot be told.
  virtual file_facts look(const std::string& path) = 0;
  // The characters that separate a path's folders.
  virtual const char* separators() = 0;
  // A new file at exactly `path`: fails when anything stands there, never
  // follows a link; hidden and marked temporary where the host has that, and
  // removed by the host if the process dies before make_permanent. -1 when
  // it cannot be made; `exists` tells that the name was taken.
  virtual int create_exclusive(const std::string& path, bool& exists) = 0;
  // Writes up to n bytes; how many were taken, or -1 on failure.
  virtual long long write_some(int handle, const char* data, std::size_t n) = 0;
  // Puts what was written on the disk; false when the disk did not take it.
  virtual bool sync(int handle) = 0;
  // The old file's permission bits or attributes onto the new one (`old`
  // false: there is none), and whatever new content always gets.
  virtual bool set_bits(int handle, const file_facts& facts, bool old) = 0;
  // Owner and group; -1 leaves one as it is.
  virtual bool set_owner(int handle, std::int64_t owner, std::int64_t group) = 0;
  // Ends the host's removal of the file when the process dies.
  virtual bool make_permanent(int handle) = 0;
  // Closes the handle; false when a write could not be finished after all.
  virtual bool close(int handle) = 0;
  enum class moved { done, refused, failed };
  // Moves `from` over `to`, replacing what is there; `refused` when the file
  // system does not rename over an existing file.
  virtual moved rename_over(const std::string& from, const std::string& to) = 0;
  // Moves `from` to `to`, where nothing may stand.
  virtual bool rename_new(const std::string& from, const std::string& to) = 0;
  // Removes the file at `path`; false when it could not.
  virtual bool remove(const std::string& path) = 0;
  // The names in a folder; the running process's id; whether a process runs.
  virtual std::vector<std::string> names_in(const std::string& folder) = 0;
  virtual long process_id() = 0;
  virtual bool process_alive(long pid) = 0;
};

// The host's primitives.
replace_host& host_replace();

// A file being replaced; begun by replace_begin.
struct replacement {
  int handle = -1;
  std::string temp;    // the temporary file beside the target
  std::string target;  // the file that gets the new text
  bool old = false;    // an old file stands at target
  file_facts facts;
};

// Begins replacing the file at `path`: false when no new text may go there
// (a folder, FIFO, device or socket; a link someone else planted; a file the
// user may not write; no temporary file can be made beside it).
bool replace_begin(replace_host& h, const std::string& path, replacement& r);
// Writes all n bytes; false when the file system took fewer.
bool replace_write(replace_host& h, replacement& r, const void* data, std::size_t n);
// Puts the new text in place; false when that failed, and then the old file
// is as it was and the temporary file gone.
bool replace_commit(replace_host& h, replacement& r);
// Gives up the new text; the old file is as it was.
void replace_abandon(replace_host& h, replacement& r);

// The whole of it at once: `path` gets `bytes`, or stays as it was.
bool replace_whole(replace_host& h, const std::string& path, std::string_view bytes);

// Removes the temporary files in `folder` (a host folder ending in its
// separator) that a process no longer running left behind; those of this
// process and of any other live one stay, and so does every name that only
// looks like a temporary one.
void remove_leftovers(replace_host& h, const std::string& folder);
