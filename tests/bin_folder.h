// The build's bin folder, where the test programs, the program and its
// resource files are built, ending in a separator.
#pragma once

#include <filesystem>
#include <string>

inline std::string TestBinFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}
