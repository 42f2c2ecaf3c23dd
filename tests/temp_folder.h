// A fresh temporary folder per test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder itself; empty when it could not be made.
  const std::string& Path() const { return path_; }
  // A path inside the folder in the system form and in the program's form.
  std::string Native(const std::string& name) const { return path_ + "/" + name; }
  std::string Program(const std::string& name) const {
    std::string path = Native(name);
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }

 private:
  std::string path_;
};
