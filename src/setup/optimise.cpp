// Optimise: the older copy kept under a numbered name, the compaction by
// the engine into a synced temporary file renamed over the company file (a
// server company is compacted where it lies), and the command around them.
#include "setup/optimise.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/updates.h"
#include "setup/verification_pass.h"
#include "windows/event_queues.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFailedItem = 6;
constexpr std::int32_t kOlderCopyItem = 10;
constexpr std::int32_t kKeepQuestionItem = 11;
constexpr std::int32_t kKeptItem = 12;
constexpr std::int32_t kNoFreeNameItem = 13;
constexpr std::int32_t kRenameFailedItem = 14;
constexpr std::int32_t kNoSpaceItem = 15;
constexpr std::int32_t kNotWritableItem = 16;
constexpr std::int32_t kChangedItem = 17;
constexpr std::int32_t kCopyFailedItem = 18;
constexpr std::int32_t kCommandCentreKind = 0;
constexpr const char* kTemporarySuffix = ".optimizing";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void ShowOptimiseMessage(std::int32_t item, const std::string& name) {
  sys::CString text = GetIndString(kOptimiseTextList, item);
  SubstituteParams(text, name.c_str(), "", "", "");
  ParamText(text, "", "", "");
  ShowAlert(kMessageAlert, 0);
}

bool SyncPath(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

CompactResult ResultOfEngine(std::int16_t error, bool storageFull) {
  if (storageFull) return CompactResult::kNoSpace;
  if (error == kDMErrAccessDenied || error == kDMErrFileNotFound) return CompactResult::kNotWritable;
  return CompactResult::kFailed;
}

CompactResult ResultOfErrno(int error) {
  if (error == ENOSPC || error == EDQUOT) return CompactResult::kNoSpace;
  if (error == EROFS || error == EACCES || error == EPERM) return CompactResult::kNotWritable;
  return CompactResult::kFailed;
}

// The compacted copy's file, made empty with the company file's own mode
// before SQLite writes into it: a company file readable by its owner only
// stays so.
bool MakeCopyFile(const std::string& temporary, mode_t mode) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool made = ::fchmod(fd, mode) == 0;
  ::close(fd);
  return made;
}

bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The compacted copy takes the company file's place; the file as it was
// stays as the older copy.
CompactResult ReplaceCompanyFile(const std::string& companyPath, const std::string& temporary) {
  const std::string olderCopy = OlderCopyPath(companyPath);
  if (::unlink(olderCopy.c_str()) != 0 && errno != ENOENT) return ResultOfErrno(errno);
  if (::link(companyPath.c_str(), olderCopy.c_str()) != 0) return ResultOfErrno(errno);
  if (::rename(temporary.c_str(), companyPath.c_str()) != 0) return ResultOfErrno(errno);
  SyncPath(FolderOf(companyPath), true);
  return CompactResult::kDone;
}

std::int32_t MessageOf(CompactResult result) {
  switch (result) {
    case CompactResult::kNoSpace: return kNoSpaceItem;
    case CompactResult::kNotWritable: return kNotWritableItem;
    case CompactResult::kChanged: return kChangedItem;
    default: return kCopyFailedItem;
  }
}

void ReportCompactFailure(CompactResult result) {
  sys::CString reason = GetIndString(kOptimiseTextList, MessageOf(result));
  ShowOptimiseMessage(kFailedItem, reason.c_str());
}

}  // namespace

std::string OlderCopyPath(const std::string& companyPath) {
  const std::size_t slash = companyPath.find_last_of('/');
  const std::size_t dot = companyPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? companyPath.substr(0, dot) : companyPath) + ".bak";
}

std::string NumberedCopyName(const std::string& fileName, std::int32_t n) {
  char candidate[16];
  std::snprintf(candidate, sizeof candidate, ".%03d", static_cast<int>(n));
  const std::size_t candidateLength = std::char_traits<char>::length(candidate);
  const std::size_t dot = fileName.find_last_of('.');
  std::size_t cut = dot != std::string::npos && fileName.size() - dot <= 4 ? dot : fileName.size();
  while (cut > 0 && cut + candidateLength > kNumberedNameLength) --cut;
  return fileName.substr(0, cut) + candidate;
}

std::string FreeNumberedCopyName(const std::string& folder, const std::string& fileName) {
  for (std::int32_t n = 0; n < kNumberedCopyNames; ++n) {
    std::string name = NumberedCopyName(fileName, n);
    if (!PathExists(folder + "/" + name)) return name;
  }
  return {};
}

bool KeepOlderCopy(const std::string& companyPath) {
  const std::string olderCopy = OlderCopyPath(companyPath);
  if (!PathExists(olderCopy)) return true;
  const std::string olderName = FileNameOf(olderCopy);
  sys::CString question = GetIndString(kOptimiseTextList, kOlderCopyItem);
  SubstituteParams(question, olderName.c_str(), "", "", "");
  ParamText(question, GetIndString(kOptimiseTextList, kKeepQuestionItem), "", "");
  if (ShowAlert(kKeepOlderCopyAlert, 3) != 1) return true;
  const std::string folder = FolderOf(companyPath);
  const std::string name = FreeNumberedCopyName(folder, olderName);
  if (name.empty()) {
    ShowOptimiseMessage(kNoFreeNameItem, olderName);
    return false;
  }
  if (::rename(olderCopy.c_str(), (folder + "/" + name).c_str()) != 0) {
    ShowOptimiseMessage(kRenameFailedItem, olderName);
    return false;
  }
  ShowOptimiseMessage(kKeptItem, name);
  return true;
}

CompactResult CompactCompanyFile(const std::string& companyPath) {
  const std::string temporary = companyPath + kTemporarySuffix;
  struct stat before {};
  if (::stat(companyPath.c_str(), &before) != 0) return CompactResult::kFailed;
  ::unlink(temporary.c_str());
  if (!MakeCopyFile(temporary, before.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO))) return ResultOfErrno(errno);
  bool inPlace = false;
  bool storageFull = false;
  // The copy takes the file's place while the file is still held alone: a
  // program opening it meanwhile would write its log for the old file.
  CompactResult placed = CompactResult::kFailed;
  const auto placeCopy = [&] {
    placed = SyncPath(temporary, false) ? CompactResult::kDone : ResultOfErrno(errno);
    struct stat after {};
    if (placed == CompactResult::kDone && (::stat(companyPath.c_str(), &after) != 0 || !SameFileState(before, after))) {
      placed = CompactResult::kChanged;
    }
    if (placed == CompactResult::kDone) placed = ReplaceCompanyFile(companyPath, temporary);
  };
  const std::int16_t error = CompactClosedCompanyFile(companyPath, temporary, &inPlace, &storageFull, placeCopy);
  const CompactResult result = error != 0 ? ResultOfEngine(error, storageFull) : inPlace ? CompactResult::kDone : placed;
  ::unlink(temporary.c_str());
  return result;
}

std::int32_t OptimizeCompanyFile() {
  if (!IsCompanyFileOpen() || RequireSingleUser() == 0) return 0;
  const std::string path = CompanyFileSpec.GetPath().c_str();
  CloseCompanyFile();
  std::int32_t compacted = 0;
  if (KeepOlderCopy(path)) {
    const CompactResult result = CompactCompanyFile(path);
    if (result == CompactResult::kDone) {
      compacted = 1;
    } else {
      ReportCompactFailure(result);
    }
  }
  OpenCompanyFileMode(false, 1);
  return compacted;
}

void OptimiseCommand() {
  if (RequireSingleUser() == 0) return;
  if (ShowAlert(kOptimiseQuestionAlert, 3) != 1) return;
  while (WindowCount > 0 && ProgramFailureFlag == 0) {
    const std::int32_t before = WindowCount;
    CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
    if (WindowCount == before) break;
  }
  VerifySessionInteractive = false;
  OptimizeCompanyFile();
  VerifySessionInteractive = true;
  if (FindWindowSlot(kCommandCentreKind) < 0) PostAppEvent(kOpenKindQueue, kCommandCentreKind);
}
