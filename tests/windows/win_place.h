// Places for the Windows tests: a folder as a drive letter of its own, and
// the process environment's variables, set and put back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A fresh folder on a drive other than the working directory's, removed
// when the object goes. The drive is the one named by OHNE_SECOND_DRIVE (a
// letter whose root the tests may fill: under wine a link in the prefix's
// dosdevices folder); without it a free letter is given to a temporary
// folder, as SUBST does. `letter` is 0 when there is no such drive.
struct second_drive {
  second_drive();
  ~second_drive();
  second_drive(const second_drive&) = delete;
  second_drive& operator=(const second_drive&) = delete;
  char letter = 0;
  std::filesystem::path folder;  // the fresh folder, e.g. D:\ohne-12-0
  // "D:" for the letter, and the folder as the program spells it.
  std::string drive() const { return std::string{letter, ':'}; }
  std::string dos() const { return folder.string(); }
  // The folder below the drive's root, e.g. "ohne-12-0".
  std::string below_root() const { return dos().substr(3); }

 private:
  std::wstring defined_;  // the target of a letter given here
};

// Sets an environment variable of this process (nullopt: removes it) and
// puts back what was there when the object goes.
struct env_setting {
  env_setting(const std::wstring& name, const std::optional<std::wstring>& value);
  ~env_setting();
  env_setting(const env_setting&) = delete;
  env_setting& operator=(const env_setting&) = delete;
  std::wstring name;
  std::optional<std::wstring> old;
};

// The names in a folder, sorted.
std::string names_in(const std::filesystem::path& folder);
