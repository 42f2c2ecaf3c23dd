// Where tests write the pictures a person may look at: the folder that
// ZORV_SCREENSHOTS names, else a folder of this run's own, made once in the
// temporary folder and kept for looking at afterwards, so that two runs at
// once never write over each other's pictures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& PictureFolder() {
  static const std::string folder = [] {
    const char* named = std::getenv("ZORV_SCREENSHOTS");
    if (named != nullptr && *named != '\0') return std::string(named);
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-pictures-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }();
  return folder;
}

// A picture's path in that folder.
inline std::string PictureFile(const std::string& name) {
  return (std::filesystem::path(PictureFolder()) / name).string();
}
