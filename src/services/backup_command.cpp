// The Back Up command (see backup_command.h). Order of a backup:
//   1. the archive's folder is stored as the backup folder (its own update);
//   2. the backup bracket opens (the engine writes its snapshot);
//   3. the archive is written beside the chosen name and moved over it
//      only when whole (zip_service.h), the progress window's Stop ending it;
//   4. the bracket closes whatever happened;
//   5. the backup date is recorded only for a whole archive.
#include "services/backup_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/updates.h"
#include "sys/paths.h"
#include "windows/progress_window.h"

namespace {

constexpr std::int16_t kBackupList = 20078;
constexpr std::int16_t kBackupTexts = 20104;
constexpr std::int16_t kArchiveExtension = 1;
constexpr std::int16_t kBackupHeading = 4;
constexpr std::int16_t kBackupMessage = 5;
constexpr std::int16_t kArchivePrefix = 6;
constexpr std::int16_t kFirstCompanion = 10;
constexpr std::int16_t kSecondCompanion = 13;
constexpr std::int16_t kBackupNotDone = 14;
constexpr std::int16_t kBackupOverCompanyFile = 16;
constexpr std::int16_t kBackupDone = 17;
constexpr std::int16_t kFolderSeparator = 6;
constexpr std::int16_t kCompanyFolderItem = 13;
constexpr std::int16_t kSharedFolderItems[] = {9, 10, 11, 12, 14, 15, 16};
constexpr std::int16_t kBackupFolderText = 21;
constexpr std::int32_t kBackupFolderField = 565;
constexpr std::int32_t kLastBackupField = 655;
constexpr std::int16_t kBackUpTitle = 367;
constexpr std::int16_t kBackupFilter = 154;

std::string Text(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string BareName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

void AddFolderFiles(const std::string& folder, const std::string& storedFolder, std::vector<ZipItem>* items) {
  std::error_code error;
  const std::string pattern = Text(kBackupList, 8);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && !entry.is_symlink(error) && sys::MatchesWildcard(name.c_str(), pattern.c_str()))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) items->push_back({folder + "/" + name, storedFolder + "/" + name});
}

// The bar's first share goes to the snapshot's copy, the rest to the zip
// (deflating takes several times as long as copying); Stop sets the failure
// flag in either.
constexpr std::int32_t kSnapshotShare = 15;

void ShowBackupProgress(std::int32_t percentOfAll) {
  UpdateProgress(percentOfAll, 100, Text(kBackupTexts, kBackupHeading).c_str(),
                 Text(kBackupTexts, kBackupMessage).c_str());
}

bool snapshotStopped = false;

bool SnapshotProgressCallback(std::int32_t percent) {
  ShowBackupProgress(percent * kSnapshotShare / 100);
  snapshotStopped = ProgramFailureFlag != 0;
  return !snapshotStopped;
}

std::int32_t BackupProgressCallback(const char*, std::int32_t percent, std::int32_t) {
  ShowBackupProgress(kSnapshotShare + percent * (100 - kSnapshotShare) / 100);
  return ProgramFailureFlag;
}

void StoreBackupFolder(const std::string& archive) {
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    return;
  }
  CompareCompanyText(kBackupFolderText, kBackupFolderField, sys::ProgramPath(FolderOf(archive).c_str()).c_str());
  EndUpdate();
}

}  // namespace

std::string DefaultBackupArchiveName(const std::string& folder, std::int32_t month, std::int32_t day) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d%02d", static_cast<int>(month % 100), static_cast<int>(day % 100));
  return folder + Text(kBackupTexts, kArchivePrefix).substr(0, 4) + digits + Text(kBackupTexts, kArchiveExtension);
}

std::string DefaultBackupFolder(const std::string& companyPath, const std::string& previousFolder) {
  if (!previousFolder.empty() && std::filesystem::is_directory(previousFolder)) {
    return previousFolder.back() == '/' ? previousFolder : previousFolder + "/";
  }
  const std::string folder = FolderOf(companyPath) + Text(kBackupTexts, kBackupHeading);
  mkdir(folder.c_str(), 0700);
  return folder + Text(kBackupList, kFolderSeparator);
}

std::vector<ZipItem> BackupItems(const std::string& companyPath, const std::string& snapshotPath, bool full,
                                 const std::string& programFolder) {
  std::vector<ZipItem> items = {{snapshotPath, BareName(companyPath)}};
  for (std::int16_t item : {kFirstCompanion, kSecondCompanion}) {
    const std::string extension = Text(kBackupTexts, item);
    const std::string companion = WithoutExtension(companyPath) + extension;
    if (!extension.empty() && std::filesystem::is_regular_file(companion))
      items.push_back({companion, BareName(companion)});
  }
  if (!full) return items;
  if (const std::string name = Text(kBackupList, kCompanyFolderItem); !name.empty())
    AddFolderFiles(FolderOf(companyPath) + name, name, &items);
  for (std::int16_t item : kSharedFolderItems) {
    const std::string name = Text(kBackupList, item);
    if (!name.empty()) AddFolderFiles(programFolder + "/" + name, name, &items);
  }
  return items;
}

bool ArchiveWouldReplaceCompanyFiles(const std::string& archive, const std::string& companyPath) {
  // The engine's own files beside a company file: its write-ahead log, its
  // shared memory and the lock file of the programs that have it open. The
  // company file itself is the first of the backup's items.
  static const char* const kEngineSuffixes[] = {"-wal", "-shm", ".lck"};
  for (const char* suffix : kEngineSuffixes)
    if (NamesSameFile(archive, companyPath + suffix)) return true;
  for (const ZipItem& item : BackupItems(companyPath, companyPath, false, std::string()))
    if (NamesSameFile(archive, item.sourcePath)) return true;
  return false;
}

void RecordLastBackupDate() {
  if (!BeginUpdate()) {
    ProgramFailureFlag = 0;
    return;
  }
  if (GetCompanyLong(kCompanyLastBackupOffset) != static_cast<std::int32_t>(TodayDayNumber))
    SetCompanyLong(kCompanyLastBackupOffset, kLastBackupField, static_cast<std::int32_t>(TodayDayNumber));
  EndUpdate();
}

bool WriteBackupArchive(const std::string& archive, BackupArchiveChoices choices) {
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    return false;
  }
  const std::string company = sys::NativePath(CompanyFileSpec.GetPathText());
  if (ArchiveWouldReplaceCompanyFiles(archive, company)) {
    AlertFromStringList(kBackupTexts, kBackupOverCompanyFile);
    return false;
  }
  StoreBackupFolder(archive);
  OpenProgressWindow(nullptr);
  SetProgressTitle(Text(kBackupTexts, kBackupHeading).c_str(), 0, false, nullptr);
  SetProgressMessage(Text(kBackupTexts, kBackupMessage).c_str(), true);
  FileSpec snapshot;
  snapshotStopped = false;
  if (BeginBackup(&snapshot, choices.full ? 1 : 0, SnapshotProgressCallback) == 0) {
    CloseProgressWindow();
    if (snapshotStopped) {
      ProgramFailureFlag = 0;
      AlertFromStringList(kBackupTexts, kBackupNotDone);
    }
    return false;
  }
  ZipArchiver archiver;
  archiver.SetArchivePath(archive);
  archiver.SetStatusText(Text(kBackupTexts, kBackupMessage));
  archiver.SetOptionWord(2);
  archiver.SetProgressCallback(BackupProgressCallback);
  archiver.SetStored(choices.stored);
  const bool written = archiver.AddFiles(
      BackupItems(company, sys::NativePath(snapshot.GetPathText()), choices.full, sys::GetModuleFolder()));
  EndBackup();
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  if (written) {
    RecordLastBackupDate();
  } else {
    AlertFromStringList(kBackupTexts, kBackupNotDone);
  }
  return written;
}

void BackUpCompanyFile(BackupArchiveChoices choices) {
  const std::string company = sys::NativePath(CompanyFileSpec.GetPathText());
  if (company.empty() || RequireSingleUser() == 0) return;
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  const std::string previous = sys::NativePath(GetCompanyText(kBackupFolderText).c_str());
  const std::string proposed = DefaultBackupArchiveName(DefaultBackupFolder(company, previous), today.month, today.day);
  FileSpec chosen;
  ShowSaveFileDialog(kBackUpTitle, &chosen, sys::ProgramPath(proposed.c_str()).c_str(), kBackupFilter, 1);
  const std::string archive = sys::NativePath(chosen.GetPathText());
  // The person who asked for the backup hears that it is whole and where.
  if (WriteBackupArchive(archive, choices)) {
    AlertListStringParams(kBackupTexts, kBackupDone, archive.c_str(), "", "", "");
  }
}
