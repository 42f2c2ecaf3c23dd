// Restoring from a backup archive as the Restore command and File > Open
// of an archive do it: the archive's members are looked at, the user names
// the restored company file (a free name beside the archive proposed; a
// folder that does not exist yet is made once the user confirms) and
// confirms, and the files are placed (restore_archive.h). On success the
// FileSpec given names the restored company file, which the caller
// opens.
//
// The restore is remembered until its company file has been opened: when
// that open fails at the sign-on, every file it placed, the files the
// failed open left beside it and the folders it made are removed.
//
// Failure policy: 1 when nothing was restored (no company member, the
// dialog cancelled, the user declined, the company file not placed); a
// restore that placed less than everything says which files are missing.
#pragma once

#include <cstdint>
#include <string>

class FileSpec;

// True for a path whose extension marks a backup archive (20104/15).
bool IsBackupArchivePath(const std::string& path);
// True when the file is an archive with at least one member.
bool ArchiveHasMembers(const std::string& path);
// 0 when the company file was restored and spec names it, else 1.
std::int32_t PlaceRestoredFiles(FileSpec* spec);
// After the sign-on's open of the company file at the path failed: removes
// what the last restore left behind when it restored that file.
void RemoveFailedRestore(const std::string& companyPath);
// The restored company file opened, or another file was chosen: what the
// restore placed stays.
void KeepRestoredFiles();
