// Full paths on Windows, and their form without a length limit.
#pragma once

#include <string>

// The full path the system makes of a path: drive, folders from the
// drive's current directory, "." and ".." resolved, '/' as '\'. Empty when
// it cannot.
std::wstring full_path(const std::wstring& path);

// A full path in the \\?\ form, which has no length limit, for the calls
// that take it.
std::wstring unlimited(const std::wstring& full);
