// Fuzz target of the archive walk: the input is taken as a backup archive,
// every member is described, its stored name checked, and each one the
// checks pass is extracted into a private folder, which must then hold
// nothing but plain files directly inside it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_scratch.h"
#include "services/zip_service.h"

namespace {

std::int32_t KeepGoing(const char*, std::int32_t, std::int32_t) { return 0; }

constexpr std::uint64_t kMostBytes = 1 << 20;  // larger members are only described

// Everything in the folder is a plain file, but for the one folder allowed.
void CheckFolder(const std::string& folder, const std::string& allowedFolder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) std::abort();
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (lstat((folder + "/" + name).c_str(), &st) != 0) std::abort();
    if (!S_ISREG(st.st_mode) && !(S_ISDIR(st.st_mode) && name == allowedFolder)) std::abort();
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string pattern = fuzzscratch::File("zip-XXXXXX");
  const char* base = mkdtemp(pattern.data());
  if (base == nullptr) return 0;
  const std::string archive = std::string(base) + "/input.zip";
  const std::string into = std::string(base) + "/private";
  mkdir(into.c_str(), 0700);
  if (FILE* file = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  UnzipLibrary unzip;
  const std::int32_t count = unzip.CountMembers(archive, false);
  for (std::int32_t index = 0; index < count && index < 64; ++index) {
    ZipMemberInfo info;
    if (!unzip.GetMemberInfo(archive, index, &info)) break;
    const bool safe = IsSafeMemberName(info.storedName);
    const bool extracted = info.size <= kMostBytes && unzip.ExtractMember(archive, into, index, 2, KeepGoing);
    if (extracted && (!safe || info.isLink || !info.isFile)) std::abort();
  }
  CheckFolder(into, "");
  CheckFolder(base, "private");  // nothing was written beside the folder either
  std::filesystem::remove_all(base);
  return 0;
}
