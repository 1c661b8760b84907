// Full paths on Windows, and their form without a length limit.
#pragma once

#include <string>

// The full path the system makes of a path: drive, folders from the
// drive's current directory, "." and ".." resolved, '/' as '\'. Empty when
// it cannot.
std::wstring full_path(const std::wstring& path);

// A full path in the \\?\ form, which has no length limit, for the calls
// that take it. A path already in that form, or a device path (\\.\NAME),
// stays as it is.
std::wstring unlimited(const std::wstring& full);

// A path in the \\?\ form as the path it stands for: "D:\..." or
// "\\server\share\...". Any other path stays as it is.
std::wstring limited(const std::wstring& path);

// Whether a path is full by its text: a drive and its root ("D:\"), or a
// network or device path ("\\server\share", "\\?\...").
bool is_full(const std::wstring& path);
