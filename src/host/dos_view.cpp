// A DOS view that only answers the program-file search has no month files.
#include "host/dos_fs.h"

int dos_view::open_file(const std::string&) { return -1; }
bool dos_view::write_file(int, const void*, std::size_t) { return false; }
bool dos_view::close_file(int) { return false; }
void dos_view::remove_file(int) {}
void dos_view::clear_leftovers(const std::string&) {}
bool dos_view::sync_folders() { return true; }
replace_failure dos_view::last_failure() const { return replace_failure::other; }
