// What stands at a path on Windows, and the names in a folder, for the
// replace host. Paths are UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/replace.h"

// A UTF-8 host path as the system's calls take it: full, in the unlimited
// (\\?\) form; empty when the system cannot make it full.
std::wstring long_form(const std::string& path);

// What stands at `path`, without following a link there: a regular file
// with its attributes and its name as the file system spells it, a folder
// (other), a symbolic link with whether its owner is trusted and what it
// leads to, or missing; kind unknown when it cannot be told (a wildcard in
// the path among them), and then `error` is the system's reason.
file_facts look_at(const std::string& path, DWORD& error);

// Every entry a directory search of `folder` gives ("." and ".." too),
// UTF-8; none when the folder cannot be searched. An empty folder text is
// the working directory.
std::vector<std::string> names_in_folder(const std::string& folder);
