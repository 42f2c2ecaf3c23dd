// Restoring a backup archive's files (see restore_archive.h).
#include "services/restore_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/string_lists.h"
#include "sys/cstring.h"

namespace {

constexpr std::int16_t kBackupList = 20078;
constexpr std::int16_t kBackupTexts = 20104;
constexpr std::int16_t kProgramTexts = 20045;
constexpr std::int16_t kCompanyExtension = 16;
constexpr std::int16_t kCompanionExtensions[2] = {10, 13};
constexpr std::int16_t kSharedFilesFolder = 9;
constexpr std::int16_t kSharedFolderItems[] = {9, 10, 11, 12, 14, 15, 16};

std::string Text(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }

std::string WithoutDot(const std::string& text) { return !text.empty() && text.front() == '.' ? text.substr(1) : text; }

std::string ExtensionOf(const std::string& name) {
  const std::string bare = MemberBareName(name);
  const std::size_t dot = bare.rfind('.');
  return dot == std::string::npos ? "" : bare.substr(dot + 1);
}

std::string BaseOf(const std::string& name) {
  const std::string bare = MemberBareName(name);
  return bare.substr(0, bare.rfind('.'));
}

bool SameText(const std::string& a, const std::string& b) { return sys::CString(a.c_str()).CompareNoCase(b.c_str()) == 0; }

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Moves the file into place and makes the move last.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return false;
  const int dir = open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// The shared folders a stored name lies in.
std::vector<std::string> SharedFoldersOf(const std::string& storedName) {
  std::vector<std::string> folders;
  const std::string path = "/" + storedName;
  for (std::int16_t item : kSharedFolderItems) {
    const std::string name = Text(kBackupList, item);
    if (!name.empty() && path.find("/" + name + "/") != std::string::npos) folders.push_back(name);
  }
  return folders;
}

}  // namespace

RestoreRoles FindRestoreRoles(const std::string& archive) {
  RestoreRoles roles;
  UnzipLibrary unzip;
  const std::int32_t count = unzip.CountMembers(archive, false);
  const std::string companyExtension = Text(kProgramTexts, kCompanyExtension);
  bool companyByExtension = false;
  for (std::int32_t index = 0; index < count; ++index) {
    ZipMemberInfo info;
    if (!unzip.GetMemberInfo(archive, index, &info)) break;
    if (!info.isFile || info.isLink || !IsSafeMemberName(info.storedName)) continue;
    const std::string extension = ExtensionOf(info.storedName);
    if (!SharedFoldersOf(info.storedName).empty()) {
      roles.shared = true;
      continue;
    }
    if (!companyByExtension && (roles.company < 0 || SameText(extension, companyExtension))) {
      roles.company = index;
      roles.companyName = info.storedName;
      companyByExtension = SameText(extension, companyExtension);
    }
    for (int i = 0; i < 2; ++i) {
      const std::string wanted = WithoutDot(Text(kBackupTexts, kCompanionExtensions[i]));
      if (roles.companions[i] < 0 && !wanted.empty() && SameText(extension, wanted)) {
        roles.companions[i] = index;
        roles.companionNames[i] = info.storedName;
      }
    }
  }
  return roles;
}

std::string ProposedRestorePath(const std::string& archive, const RestoreRoles& roles) {
  const std::string folder = FolderOf(archive);
  const std::string own = ExtensionOf(roles.companyName);
  const std::string extension = own.empty() ? Text(kProgramTexts, kCompanyExtension) : own;
  const auto taken = [&](const std::string& base) {
    if (Exists(folder + base + "." + extension)) return true;
    for (int i = 0; i < 2; ++i) {
      const std::string companion = WithoutDot(Text(kBackupTexts, kCompanionExtensions[i]));
      if (roles.companions[i] >= 0 && Exists(folder + base + "." + companion)) return true;
    }
    return false;
  };
  const std::string base = BaseOf(roles.companyName);
  if (!taken(base)) return folder + base + "." + extension;
  for (int n = 1;; ++n)
    if (!taken(base + std::to_string(n))) return folder + base + std::to_string(n) + "." + extension;
}

std::string SharedFilesFolder(const std::string& target) {
  const std::string base = FolderOf(target) + Text(kBackupTexts, kSharedFilesFolder);
  if (!Exists(base)) return base;
  for (int n = 1;; ++n)
    if (!Exists(base + std::to_string(n))) return base + std::to_string(n);
}

RestoreResult PlaceRestoredArchive(const std::string& archive, const std::string& target, const RestoreRoles& roles,
                                   ZipProgressCallback progress) {
  RestoreResult result;
  UnzipLibrary unzip;
  std::string privateFolder = FolderOf(target) + ".restore-XXXXXX";
  const bool madeFolder = roles.company >= 0 && mkdtemp(privateFolder.data()) != nullptr;
  const auto place = [&](std::int32_t index, const std::string& storedName, const std::string& to) {
    const std::string extracted = privateFolder + "/" + MemberBareName(storedName);
    return madeFolder && unzip.ExtractMember(archive, privateFolder, index, 2, progress) &&
           MoveIntoPlace(extracted, to);
  };
  if (roles.company >= 0) {
    unlink((target + "-wal").c_str());  // a stale log would be replayed into the restored file
    unlink((target + "-shm").c_str());
    result.companyPlaced = place(roles.company, roles.companyName, target);
    if (result.companyPlaced) result.placed.push_back(target);
    if (!result.companyPlaced) result.missing.push_back(roles.companyName);
  }
  for (int i = 0; i < 2; ++i) {
    if (roles.companions[i] < 0) continue;
    const std::string to = target.substr(0, target.rfind('.')) + Text(kBackupTexts, kCompanionExtensions[i]);
    if (result.companyPlaced && place(roles.companions[i], roles.companionNames[i], to))
      result.placed.push_back(to);
    else
      result.missing.push_back(roles.companionNames[i]);
  }
  if (madeFolder) std::filesystem::remove_all(privateFolder);
  if (!roles.shared) return result;
  const std::string shared = SharedFilesFolder(target);
  const bool sharedMade = mkdir(shared.c_str(), 0700) == 0;
  if (sharedMade) result.placed.push_back(shared);
  const std::int32_t count = unzip.CountMembers(archive, false);
  for (std::int32_t index = 0; index < count; ++index) {
    ZipMemberInfo info;
    if (!unzip.GetMemberInfo(archive, index, &info) || info.storedName.back() == '/') continue;  // folders
    const bool usable = sharedMade && info.isFile && IsSafeMemberName(info.storedName);
    for (const std::string& folder : SharedFoldersOf(info.storedName)) {
      const std::string into = shared + "/" + folder;
      if (usable) mkdir(into.c_str(), 0700);
      if (!usable || !unzip.ExtractMember(archive, into, index, 2, progress)) result.missing.push_back(info.storedName);
    }
  }
  return result;
}
