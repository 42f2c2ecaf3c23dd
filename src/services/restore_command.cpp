// The restore dialogs and progress (see restore_command.h).
#include "services/restore_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "data/file_spec.h"
#include "services/restore_archive.h"
#include "sys/cstring.h"
#include "sys/paths.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kBackupTexts = 20104;
constexpr std::int16_t kRestoreHeading = 7;
constexpr std::int16_t kRestoreMessage = 8;
constexpr std::int16_t kArchiveExtension = 15;
constexpr std::int16_t kRestoreTitle = 368;
constexpr std::int16_t kRestoreFilter = 158;
constexpr std::int16_t kNameTakenAlert = 616;
constexpr std::int16_t kConfirmAlert = 613;
constexpr std::int16_t kConfirmWithSharedAlert = 628;
constexpr std::int16_t kPartialRestoreAlert = 630;

// The files an open of the company file leaves beside it.
constexpr const char* kOpenCompanions[] = {"-wal", "-shm", ".lck"};

// What the last restore placed, until its company file has opened.
struct PlacedRestore {
  std::string company;
  std::vector<std::string> placed;
  std::vector<std::string> madeFolders;  // outermost first
};
PlacedRestore lastRestore;

std::string Text(std::int16_t item) { return GetIndString(kBackupTexts, item).c_str(); }

std::int32_t RestoreProgressCallback(const char*, std::int32_t percent, std::int32_t) {
  UpdateProgress(percent, 100, Text(kRestoreHeading).c_str(), Text(kRestoreMessage).c_str());
  return ProgramFailureFlag;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The target the user names; empty when the dialog was cancelled. Its
// folder need not exist yet: the restore makes it.
std::string AskForTarget(const std::string& proposed) {
  for (;;) {
    FileDialogRequest request = MakeFileDialogRequest(kRestoreTitle, kRestoreFilter);
    request.save = 1;
    request.options &= ~kFileDialogPathMustExist;
    request.fileName = sys::CString(sys::ProgramPath(proposed.c_str()).c_str()).Left(kFileDialogNameLength - 1);
    if (RunFileDialog(&request) == 0) {
      ProgramFailureFlag = 1;
      return {};
    }
    const std::string target = sys::NativePath(request.fileName.c_str());
    if (!Exists(target)) return target;
    ParamText(target.substr(target.rfind('/') + 1).c_str(), "", "", "");
    AlertKind2(kNameTakenAlert);
  }
}

// Makes each folder of the path that does not exist yet, readable by the
// owner only as the company file is, and returns those it made; one that
// cannot be made leaves the company file unplaced, which the restore then
// reports.
std::vector<std::string> MakeMissingFolders(const std::string& folder) {
  std::vector<std::string> made;
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && !Exists(part) && mkdir(part.c_str(), 0700) == 0) made.push_back(part);
    if (end == std::string::npos) return made;
  }
}

}  // namespace

bool IsBackupArchivePath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && path.find('/', dot) == std::string::npos &&
         sys::CString(path.substr(dot + 1).c_str()).CompareNoCase(Text(kArchiveExtension).c_str()) == 0;
}

bool ArchiveHasMembers(const std::string& path) { return UnzipLibrary().CountMembers(path, true) > 0; }

std::int32_t PlaceRestoredFiles(FileSpec* spec) {
  ProgramFailureFlag = 0;
  const std::string archive = sys::NativePath(spec->GetPathText());
  const RestoreRoles roles = FindRestoreRoles(archive);
  if (roles.company < 0) return 1;
  const std::string target = AskForTarget(ProposedRestorePath(archive, roles));
  if (target.empty()) return 1;
  const std::size_t slash = target.rfind('/');
  ParamText(target.substr(slash + 1).c_str(), target.substr(0, slash + 1).c_str(), "", "");
  if (AlertKind2(roles.shared ? kConfirmWithSharedAlert : kConfirmAlert) != 1) return 1;
  KeepRestoredFiles();
  lastRestore.madeFolders = MakeMissingFolders(target.substr(0, slash));
  OpenProgressWindow(nullptr);
  SetProgressTitle(Text(kRestoreHeading).c_str(), 0, false, nullptr);
  SetProgressMessage(Text(kRestoreMessage).c_str(), true);
  const RestoreResult result = PlaceRestoredArchive(archive, target, roles, RestoreProgressCallback);
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  if (!result.missing.empty()) {
    std::string missing;
    for (const std::string& name : result.missing) missing += (missing.empty() ? "" : ", ") + name;
    ParamText(missing.substr(0, 200).c_str(), "", "", "");
    AlertKind2(kPartialRestoreAlert);
  }
  lastRestore.company = target;
  lastRestore.placed = result.placed;
  if (!result.companyPlaced) {
    RemoveFailedRestore(target);
    return 1;
  }
  spec->SetPath(target.c_str());
  return 0;
}

void RemoveFailedRestore(const std::string& companyPath) {
  if (companyPath != lastRestore.company) return;
  std::error_code ignored;
  for (const std::string& path : lastRestore.placed) std::filesystem::remove_all(path, ignored);
  for (const char* companion : kOpenCompanions) unlink((companyPath + companion).c_str());
  for (auto folder = lastRestore.madeFolders.rbegin(); folder != lastRestore.madeFolders.rend(); ++folder)
    rmdir(folder->c_str());
  KeepRestoredFiles();
}

void KeepRestoredFiles() { lastRestore = PlacedRestore{}; }
