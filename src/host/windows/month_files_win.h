// The month files on Windows, replaced by the shared way of replacing a
// file: each is written into a temporary file beside its place and moved
// over the old file of that name only when it is whole, so an old file stays
// exactly as it was until the new one can take its place.
#pragma once

#include <cstddef>
#include <string>

// Opens the month file at a DOS path for its new text; -1 when it cannot
// be (nothing has changed then): its folder is missing, a folder or a
// read-only file has its name, a link someone else made stands there, or no
// file can be made in its folder.
int win_month_open(const std::string& dos_path);
// Writes all n bytes; false when the file system took fewer.
bool win_month_write(int handle, const void* data, std::size_t n);
// Puts the new text in place under the name as found (a name of any letter
// case that was there stays), the old file's attributes kept; false when it
// could not be, and then the old file is as it was.
bool win_month_close(int handle);
// Gives up the new text; the old file is as it was.
void win_month_discard(int handle);
// Removes the temporary files that runs no longer going left in the folder
// at a DOS path (empty: the working directory).
void win_month_clear_leftovers(const std::string& dos_dir);
