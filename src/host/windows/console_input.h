// Standard input on Windows, one key at a time: the console's key events, or
// the bytes of a pipe or a file. Each wait also ends when a Ctrl event has
// been recorded, so the session acts on it at once.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "host/terminal_session.h"

// Reads one console input event from `in`, the console's keyboard. A key
// gives its DOS key bytes (kind keys; a key that gives none, woken); a
// buffer-size event sets `resized` (woken). With no event pending it waits
// until one comes, a Ctrl event is recorded or a while has passed (woken).
// A failing console read is the end of input (ended).
host_input console_read_event(HANDLE in, bool& resized);

// Reads one byte of `in`, a pipe (`pipe`) or a file: byte, or ended at its
// end or a failed read. A pipe is watched rather than read blocking, so
// that a recorded Ctrl event (woken) and the end of `timeout_ms` (timeout;
// < 0 waits without limit) are seen while it is empty.
host_input stream_read_byte(HANDLE in, bool pipe, int timeout_ms);
