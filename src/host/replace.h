// How a file is replaced: its new text goes into a temporary file beside it,
// which is written whole, synced, closed, given the old file's metadata and
// moved over the old file in one rename. Whatever fails on the way, the old
// file (or the file a link leads to) is as it was and no temporary file
// stays; a failure tells why. The first file a run writes into a folder
// clears what dead runs left there, and after the run's last rename each
// folder that got a file is synced once, so that its new names survive a
// power cut too. The policy is written once here, over the small
// primitives each host provides (replace_host); paths are the host's own,
// UTF-8 on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_causes.h"

// What can stand at a path: nothing, a regular file, a symbolic link, a
// folder, anything else (a FIFO, device, socket), or what could not be
// told.
enum class file_kind { missing, regular, link, folder, other, unknown };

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
  // The largest number the host's process ids can take: a temporary name
  // with a larger one was made by no process of this host.
  virtual long largest_process_id() = 0;
  // Puts the folder's entries (the names the renames gave) on the disk, for
  // a host path ending in its separator (empty: the working directory).
  // True where that is done, where the host's own rules already keep a
  // rename, and where the file system cannot sync a folder at all; false
  // when the disk did not take it.
  virtual bool sync_folder(const std::string& folder) = 0;
  // The cause of the error that the primitive which failed last met, from
  // the host's error code; asked right after that call returned.
  virtual replace_failure last_failure() = 0;

  // Not a primitive: what the policy below notes of the run on this host.
  // The folders whose leftovers are removed already, and those in which a
  // file took its new place since the last sync_replaced_folders.
  struct run_notes {
    std::vector<std::string> cleared;
    std::vector<std::string> renamed;
  } notes;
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
  // Why the replacement failed: the first failure met, none while none was.
  replace_failure failure = replace_failure::none;
};

// Begins replacing the file at `path`: false when no new text may go there
// (a folder, FIFO, device or socket; a link someone else planted; a file the
// user may not write; no temporary file can be made beside it), with the
// cause in r.failure. The first time a run writes into a folder, the
// leftovers of dead runs are removed from it (remove_leftovers).
bool replace_begin(replace_host& h, const std::string& path, replacement& r);
// Writes all n bytes; false when the file system took fewer.
bool replace_write(replace_host& h, replacement& r, const void* data, std::size_t n);
// Puts the new text in place; false when that failed, and then the old file
// is as it was, the temporary file gone and the cause in r.failure. The
// handle is closed either way.
bool replace_commit(replace_host& h, replacement& r);
// Gives up the new text and closes the handle; the old file is as it was.
void replace_abandon(replace_host& h, replacement& r);

// How a replace_whole ended: why it failed (none when it did not), and
// whether an older file stood at the path, which a failure left as it was.
struct replace_outcome {
  replace_failure failure = replace_failure::none;
  bool older = false;
};

// The whole of it at once: `path` gets `bytes`, or stays as it was. The
// outcome goes to `outcome` where one is given.
bool replace_whole(replace_host& h, const std::string& path, std::string_view bytes,
                   replace_outcome* outcome = nullptr);

// Puts on the disk the entries of every folder in which a file took its new
// place since the last call, each folder once: called after the last rename
// of a run, so that after a power cut the new names stand too. False when a
// folder could not be synced (the files are in place all the same).
bool sync_replaced_folders(replace_host& h);

// Removes the temporary files in `folder` (a host folder ending in its
// separator; empty: the working directory) that a process no longer running
// left behind; those of this process and of any other live one stay, and so
// does every name that only looks like a temporary one: ".neu-", a process
// id from 1 to the host's largest, "-", a counter, in digits without a
// leading zero. Each folder is looked through once a run.
void remove_leftovers(replace_host& h, const std::string& folder);
