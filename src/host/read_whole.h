// A regular file read whole, the same on every host: the host opens it and
// gives its reads; this grows the room as needed and keeps to the largest
// file that is read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/pdf_host.h"

// Reads through `lesen` (the bytes it took, 0 at the end, -1 on a failure)
// into `inhalt`, starting with room for `groesse` bytes, the size the file
// had when it was opened (it may have grown since). `inhalt` is empty unless
// the answer is gelesen::ja.
gelesen ganz_lesen(std::size_t groesse, std::string& inhalt,
                   const std::function<long long(char*, std::size_t)>& lesen);
