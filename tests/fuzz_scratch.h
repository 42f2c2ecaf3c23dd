// The scratch folder of a fuzz target: made once in the system's temporary
// folder (TMPDIR when set) and removed with everything in it when the
// target ends normally, so that runs leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzscratch {

// Kept for the whole run (never freed), so that the removal at exit can
// still name it after the static objects are gone.
inline const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return made;
  }();
  return *folder;
}

// A path inside the scratch folder.
inline std::string File(const std::string& name) { return Folder() + "/" + name; }

}  // namespace fuzzscratch
