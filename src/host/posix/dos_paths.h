// DOS paths mapped to host paths on POSIX: drive C: is "/", names match
// without regard to ASCII letter case, and a name in code page 437 is found
// under its UTF-8 spelling. The host's DOS view (dos_fs.cpp) is built on
// these; tests of the host layer call them directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The working directory, or empty when it cannot be read (it was removed).
std::string working_dir();

// The non-empty components of a host or DOS path, split at '/' and '\'.
std::vector<std::string> components(std::string_view path);

// A host path with "." and ".." resolved as the system resolves them: ".."
// goes up from where the path so far leads after every link on the way; at
// the root it stays at the root.
std::string resolved(std::string_view host);

// The host path a DOS path names: drive C: is "/", a relative path starts from
// the working directory, each component is matched exactly first and then
// ASCII case-insensitively (the first in byte order), looked up in the
// folder as it is at that moment. A path that begins with a directory the
// host view handed out (given_places.h), in whatever letter case, names
// exactly that host directory; the lookup by case applies only to what lies
// beyond it. Components that exist nowhere keep their spelling. Empty when
// the path lies on another drive, holds a NUL, or is relative while the
// working directory cannot be read. Paths have no length limit.
std::string host_path(const std::string& dos_path);
