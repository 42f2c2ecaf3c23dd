// The Back Up command: the open company file (the engine's snapshot of it,
// taken inside the backup bracket, stored under the company file's name)
// and, for a full backup, the shared folders' files go into one zip archive
// the user names; the backup date is recorded when the archive is whole.
//
// Failure policy: a cancelled dialog does nothing; other users on the file
// get the single-user alert; an archive named as the open company file or
// a file kept beside it is refused with a message before anything is
// written; a failed or stopped backup keeps any earlier archive of the
// chosen name and says that the backup did not complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/zip_service.h"

// The proposed archive: the folder, the first four characters of 20104/6,
// the month and day as two digits each, then 20104/1.
std::string DefaultBackupArchiveName(const std::string& folder, std::int32_t month, std::int32_t day);
// The folder a backup goes to: the previous backup's when it exists, else
// the company file's folder + 20104/4 + 20078/6 (made when missing).
std::string DefaultBackupFolder(const std::string& companyPath, const std::string& previousFolder);
// What a backup archives: the snapshot under the company file's name, each
// companion that exists and, when full, the files of the shared folders
// (stored as "<folder>/<name>").
std::vector<ZipItem> BackupItems(const std::string& companyPath, const std::string& snapshotPath, bool full,
                                 const std::string& programFolder);
// What goes into a backup and how: the shared folders' files too (full),
// and the files stored as they are rather than compressed.
struct BackupArchiveChoices {
  bool full = false;
  bool stored = false;
};
// Whether writing the archive would replace the company file at companyPath
// (a server company's locator), the engine's log, shared-memory or lock
// file beside it, or one of its companions, under any spelling of the path.
bool ArchiveWouldReplaceCompanyFiles(const std::string& archive, const std::string& companyPath);
// The backup proper into the chosen archive; true when it is complete.
bool WriteBackupArchive(const std::string& archive, BackupArchiveChoices choices);
// Stores today as the last-backup date in the company record.
void RecordLastBackupDate();
// Asks for the archive, then writes it.
void BackUpCompanyFile(BackupArchiveChoices choices);
