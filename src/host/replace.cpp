#include "host/replace.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace {

// Temporary names: a fixed prefix, the process and a counter, nothing of the
// file's own name, so that a long name still leaves room. The new text is
// written under ".neu-"; an old file a file system will not rename over
// waits under ".alt-" until the new one stands.
constexpr char new_text_prefix[] = ".neu-";
constexpr char set_aside_prefix[] = ".alt-";

// The folder part of a host path, up to and with its last separator; empty
// for a bare name (the working directory).
std::string folder_of(replace_host& h, const std::string& path) {
  const std::size_t cut = path.find_last_of(h.separators());
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A temporary name under `prefix` that no earlier call of this process gave:
// "<prefix><process id>-<counter>".
std::string temp_name(replace_host& h, const char* prefix) {
  static unsigned counter = 0;
  return prefix + std::to_string(h.process_id()) + "-" + std::to_string(counter++);
}

// Notes in r the cause of a failure of `ok`, when none is noted yet: the
// host's answer for the call just made, or `cause` where the policy knows it.
// Returns ok.
bool noted(replace_host& h, replacement& r, bool ok,
           replace_failure cause = replace_failure::none) {
  if (!ok && r.failure == replace_failure::none)
    r.failure = cause != replace_failure::none ? cause : h.last_failure();
  return ok;
}

// Makes a new temporary file in `folder` and puts its path into `temp`;
// returns its handle, or -1 when none can be made, with the cause in r. A
// name some other file has (a link planted there among them) is never taken
// over: the next counter is tried, a hundred times at most.
int new_temporary(replace_host& h, const std::string& folder, replacement& r) {
  for (int attempt = 0; attempt < 100; attempt++) {
    r.temp = folder + temp_name(h, new_text_prefix);
    bool exists = false;
    const int handle = h.create_exclusive(r.temp, exists);
    if (handle >= 0) return handle;
    if (!exists) {
      noted(h, r, false);
      return -1;
    }
  }
  noted(h, r, false, replace_failure::other);
  return -1;
}

// Moves the closed temporary file over the target; true when the new text
// stands under the target's name. Where the file system refuses to rename
// over an existing file, the old one steps aside under a temporary name
// first and comes back if the new one cannot take its place; on false the
// target is as it was, the temporary file still stands and the cause is
// in r.
bool move_into_place(replace_host& h, replacement& r) {
  const replace_host::moved m = h.rename_over(r.temp, r.target);
  if (m == replace_host::moved::done) return true;
  if (m == replace_host::moved::failed || !r.old) return noted(h, r, false);
  const std::string aside = folder_of(h, r.target) + temp_name(h, set_aside_prefix);
  if (!noted(h, r, h.rename_new(r.target, aside))) return false;
  if (!noted(h, r, h.rename_new(r.temp, r.target))) {
    h.rename_new(aside, r.target);
    return false;
  }
  h.remove(aside);
  return true;
}

// Adds `folder` to `folders` unless it is there; true when it was added.
bool note_folder(std::vector<std::string>& folders, const std::string& folder) {
  if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return false;
  folders.push_back(folder);
  return true;
}

// Reads the decimal number that fills `digits` whole into `value`: digits
// only (from_chars takes no sign or blank for an unsigned type), without a
// leading zero ("0" itself aside), and within the range of T. False for
// anything else.
template <typename T>
bool whole_number(std::string_view digits, T& value) {
  static_assert(std::is_unsigned_v<T>);
  if (digits.empty() || (digits[0] == '0' && digits.size() > 1)) return false;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value);
  return error == std::errc() && at == end;
}

// The process id in a name this program gives its temporary files,
// ".neu-<pid>-<counter>", or 0 when `name` is no such name (also for an id
// the host's process ids cannot take).
long process_of_temporary(replace_host& h, std::string_view name) {
  const std::string_view prefix = new_text_prefix;
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  unsigned long pid = 0;
  unsigned counter = 0;
  if (!whole_number(name.substr(0, dash), pid) || !whole_number(name.substr(dash + 1), counter))
    return 0;
  const long largest = h.largest_process_id();
  return pid > 0 && pid <= static_cast<unsigned long>(largest) ? static_cast<long>(pid) : 0;
}

// The cause of a refusal for what stands in a file's place: a folder, some
// other thing that is no file, or (nothing, a kind that could not be told)
// no cause of its own.
replace_failure in_the_way(file_kind kind) {
  switch (kind) {
    case file_kind::folder:
      return replace_failure::folder_in_the_way;
    case file_kind::other:
      return replace_failure::non_file_in_the_way;
    default:
      return replace_failure::other;
  }
}

}  // namespace

bool replace_begin(replace_host& h, const std::string& path, replacement& r) {
  r = replacement{};
  r.facts = h.look(path);
  switch (r.facts.kind) {
    case file_kind::missing:
      r.target = path;
      break;
    case file_kind::regular:
      // The host may spell the name as the file system has it.
      r.target = r.facts.target.empty() ? path : r.facts.target;
      r.old = true;
      break;
    case file_kind::link:
      // A link someone else made may lead anywhere: the program writes only
      // through links of its user's own, or root's.
      if (!r.facts.link_trusted) return noted(h, r, false, replace_failure::other);
      if (r.facts.target_kind != file_kind::regular)
        return noted(h, r, false, in_the_way(r.facts.target_kind));
      r.target = r.facts.target;
      r.old = true;
      break;
    case file_kind::folder:
    case file_kind::other:
      return noted(h, r, false, in_the_way(r.facts.kind));
    default:
      return noted(h, r, false);
  }
  if (r.old && !r.facts.writable) return noted(h, r, false, replace_failure::write_protected);
  // Beside the file that gets the text, so that the rename stays on one file
  // system, and for a link beside its target, so that the link stays a link.
  const std::string folder = folder_of(h, r.target);
  remove_leftovers(h, folder);
  r.handle = new_temporary(h, folder, r);
  return r.handle >= 0;
}

bool replace_write(replace_host& h, replacement& r, const void* data, std::size_t n) {
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const long long written = h.write_some(r.handle, bytes, n);
    // A write that takes nothing would take nothing the next time too.
    if (written == 0) return noted(h, r, false, replace_failure::other);
    if (written < 0) return noted(h, r, false);
    bytes += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

bool replace_commit(replace_host& h, replacement& r) {
  if (r.handle < 0) return noted(h, r, false, replace_failure::other);
  // On the disk before it takes the old file's place: after a power cut the
  // name holds the old text or the new one, never an empty file.
  bool ok = noted(h, r, h.sync(r.handle));
  if (ok && r.old) {
    // Owner and group where the user may give them; else the group alone,
    // so that a group sharing the folder can still replace the file; else the
    // new file stays the user's. Before the bits: a change of owner clears
    // set-id bits.
    if (!h.set_owner(r.handle, r.facts.owner, r.facts.group))
      h.set_owner(r.handle, -1, r.facts.group);
  }
  ok = ok && noted(h, r, h.set_bits(r.handle, r.facts, r.old)) &&
       noted(h, r, h.make_permanent(r.handle));
  // close reports a write the file system could not finish after all; the
  // handle is closed whatever failed before.
  ok = noted(h, r, h.close(r.handle)) && ok;
  r.handle = -1;
  ok = ok && move_into_place(h, r);
  if (!ok) {
    h.remove(r.temp);
    return false;
  }
  note_folder(h.notes.renamed, folder_of(h, r.target));
  return true;
}

void replace_abandon(replace_host& h, replacement& r) {
  if (r.handle < 0) return;
  h.close(r.handle);
  r.handle = -1;
  h.remove(r.temp);
}

bool replace_whole(replace_host& h, const std::string& path, std::string_view bytes,
                   replace_outcome* outcome) {
  replacement r;
  bool ok = replace_begin(h, path, r);
  if (ok && !replace_write(h, r, bytes.data(), bytes.size())) {
    replace_abandon(h, r);
    ok = false;
  }
  ok = ok && replace_commit(h, r);
  // The policy notes a cause only where it fails, so a success has none.
  if (outcome != nullptr) *outcome = {r.failure, r.old};
  return ok;
}

bool sync_replaced_folders(replace_host& h) {
  bool ok = true;
  for (const std::string& folder : h.notes.renamed) ok = h.sync_folder(folder) && ok;
  h.notes.renamed.clear();
  return ok;
}

void remove_leftovers(replace_host& h, const std::string& folder) {
  if (!note_folder(h.notes.cleared, folder)) return;
  for (const std::string& name : h.names_in(folder)) {
    const long pid = process_of_temporary(h, name);
    if (pid == 0 || pid == h.process_id() || h.process_alive(pid)) continue;
    h.remove(folder + name);
  }
}
