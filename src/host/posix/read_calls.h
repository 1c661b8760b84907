// The look by name with which tepa-pdf's POSIX host starts reading a file,
// in a table of its own. Between that look and the opening the name may
// come to stand for something else, which the look at what was opened
// then refuses. The host calls it only through this table, so that a test
// can put a function in its place that changes what stands at the name
// right after the look; in the program the entry is the system's stat.
#pragma once

#include <sys/stat.h>

struct posix_read_calls {
  int (*stat)(const char* path, struct stat* st);
};

// The table read_file calls through. A test that changes an entry puts the
// old one back before it ends.
posix_read_calls& read_calls();
