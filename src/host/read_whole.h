// A regular file read whole, the same on every host: the host opens the
// file and provides its reads; this grows the buffer as needed and keeps to
// largest_file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/pdf_host.h"

// Reads through `read_some` into `contents`, starting with room for
// `size_hint` bytes (the size the file had when it was opened; it may have
// grown or shrunk since). `read_some(where, n)` stores up to n bytes at
// `where` and returns how many, 0 at the end of the file, -1 on a failure.
// Returns read_result::ok with the file in `contents`; too_large when the
// file holds more than largest_file bytes, unreadable when a read failed,
// and then `contents` is empty.
read_result read_whole(std::size_t size_hint, std::string& contents,
                       const std::function<long long(char*, std::size_t)>& read_some);
