// A DOS view in which the program file is found nowhere, so the month files
// get their bare names and land in the working directory: twelve short
// paths. Opening, writing, closing, syncing and the cause of a failure are
// the host's own.
#pragma once

#include <cstddef>
#include <string>

#include "host/dos_fs.h"

class bare_names_view : public dos_view {
 public:
  char current_drive() const override { return 'C'; }
  std::string current_dir(char) const override { return ""; }
  bool find_first(const std::string&) const override { return false; }
  std::string path_variable() const override { return ""; }
  int open_file(const std::string& path) override { return host_dos().open_file(path); }
  bool write_file(int handle, const void* data, std::size_t n) override {
    return host_dos().write_file(handle, data, n);
  }
  bool close_file(int handle) override { return host_dos().close_file(handle); }
  void remove_file(int handle) override { host_dos().remove_file(handle); }
  bool sync_folders() override { return host_dos().sync_folders(); }
  replace_failure last_failure() const override { return host_dos().last_failure(); }
};
