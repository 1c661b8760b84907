#include "host/replace.h"

#include <cstring>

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

// Makes a new temporary file in `folder` and puts its path into `temp`;
// returns its handle, or -1 when none can be made. A name some other file
// has (a link planted there among them) is never taken over: the next
// counter is tried, a hundred times at most.
int new_temporary(replace_host& h, const std::string& folder, std::string& temp) {
  for (int attempt = 0; attempt < 100; attempt++) {
    temp = folder + temp_name(h, new_text_prefix);
    bool exists = false;
    const int handle = h.create_exclusive(temp, exists);
    if (handle >= 0 || !exists) return handle;
  }
  return -1;
}

// Moves the closed temporary file over the target; true when the new text
// stands under the target's name. Where the file system refuses to rename
// over an existing file, the old one steps aside under a temporary name
// first and comes back if the new one cannot take its place; on false the
// target is as it was and the temporary file still stands.
bool move_into_place(replace_host& h, const replacement& r) {
  const replace_host::moved m = h.rename_over(r.temp, r.target);
  if (m == replace_host::moved::done) return true;
  if (m == replace_host::moved::failed || !r.old) return false;
  const std::string aside = folder_of(h, r.target) + temp_name(h, set_aside_prefix);
  if (!h.rename_new(r.target, aside)) return false;
  if (!h.rename_new(r.temp, r.target)) {
    h.rename_new(aside, r.target);
    return false;
  }
  h.remove(aside);
  return true;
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
      if (!r.facts.link_trusted || r.facts.target_kind != file_kind::regular) return false;
      r.target = r.facts.target;
      r.old = true;
      break;
    default:
      return false;
  }
  if (r.old && !r.facts.writable) return false;
  // Beside the file that gets the text, so that the rename stays on one file
  // system, and for a link beside its target, so that the link stays a link.
  r.handle = new_temporary(h, folder_of(h, r.target), r.temp);
  return r.handle >= 0;
}

bool replace_write(replace_host& h, replacement& r, const void* data, std::size_t n) {
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const long long written = h.write_some(r.handle, bytes, n);
    if (written <= 0) return false;
    bytes += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

bool replace_commit(replace_host& h, replacement& r) {
  if (r.handle < 0) return false;
  // On the disk before it takes the old file's place: after a power cut the
  // name holds the old text or the new one, never an empty file.
  bool ok = h.sync(r.handle);
  if (ok && r.old) {
    // Owner and group where the user may give them; else the group alone,
    // so that a group sharing the folder can still replace the file; else the
    // new file stays the user's. Before the bits: a change of owner clears
    // set-id bits.
    if (!h.set_owner(r.handle, r.facts.owner, r.facts.group))
      h.set_owner(r.handle, -1, r.facts.group);
  }
  ok = ok && h.set_bits(r.handle, r.facts, r.old) && h.make_permanent(r.handle);
  // close reports a write the file system could not finish after all.
  ok = h.close(r.handle) && ok;
  r.handle = -1;
  ok = ok && move_into_place(h, r);
  if (!ok) h.remove(r.temp);
  return ok;
}

void replace_abandon(replace_host& h, replacement& r) {
  if (r.handle < 0) return;
  h.close(r.handle);
  r.handle = -1;
  h.remove(r.temp);
}

bool replace_whole(replace_host& h, const std::string& path, std::string_view bytes) {
  replacement r;
  if (!replace_begin(h, path, r)) return false;
  if (!replace_write(h, r, bytes.data(), bytes.size())) {
    replace_abandon(h, r);
    return false;
  }
  return replace_commit(h, r);
}

void remove_leftovers(replace_host& h, const std::string& folder) {
  const std::size_t prefix = std::strlen(new_text_prefix);
  for (const std::string& name : h.names_in(folder)) {
    if (name.compare(0, prefix, new_text_prefix) != 0) continue;
    // ".neu-<pid>-<counter>": digits, a dash, digits, and nothing else.
    const std::size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix || dash - prefix > 10 ||
        dash + 1 == name.size())
      continue;
    if (name.find_first_not_of("0123456789", prefix) != dash ||
        name.find_first_not_of("0123456789", dash + 1) != std::string::npos)
      continue;
    const long pid = std::stol(name.substr(prefix, dash - prefix));
    if (pid == h.process_id() || h.process_alive(pid)) continue;
    h.remove(folder + name);
  }
}
