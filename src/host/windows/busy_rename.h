// Moving and removing files on Windows when another program holds them for
// a moment. Indexers, virus scanners and sync clients open a file with every
// sharing mode just after it changed, and a plain rename over such a file
// fails; each step here is tried again while it meets a busy file, and the
// rename over an old file goes by handle with POSIX semantics where the
// system has that. Paths are full, in the unlimited (\\?\) form.
#pragma once

#include <functional>
#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// How often a step that met a busy file is made at most, and the wait
// before the k-th repeat (k times this): 25, 50, ... 225 ms, about a second
// in all, after which the other program is taken to hold the file for good.
constexpr int busy_tries = 10;
constexpr DWORD busy_wait_ms = 25;

// Whether an error says that another program holds the file: a sharing or
// lock violation, or the access denial the system gives for a file that is
// open elsewhere (or delete-pending) while it is replaced or removed.
bool is_busy_error(DWORD error);

// Runs `step` (which returns ERROR_SUCCESS or the system's error) until it
// returns anything but a busy error or has run busy_tries times, waiting
// through the table of file_calls() between the runs. Returns the last
// result.
DWORD while_busy(const std::function<DWORD()>& step);

// Moves the closed file `from` over `to`, replacing the file there. First
// by handle (FileRenameInfoEx with POSIX semantics and replace-if-exists:
// Windows 10 1709 and later, which succeeds while others hold the old file
// open with delete sharing); where the system or its file system lacks that
// rename, by MoveFileExW through to the disk. Each try while busy. Returns
// ERROR_SUCCESS or the last error.
DWORD move_replacing(const std::wstring& from, const std::wstring& to);

// Moves `from` to `to`, where nothing may stand, through to the disk; tried
// again while busy. ERROR_SUCCESS or the last error.
DWORD move_to_free_name(const std::wstring& from, const std::wstring& to);

// Removes the file at `path`; tried again while busy. ERROR_SUCCESS or the
// last error.
DWORD delete_path(const std::wstring& path);
