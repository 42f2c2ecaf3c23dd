// Restoring a backup archive's files: the members' roles (the company file,
// its two companions, shared-folder files), a free name beside the archive,
// and the placing of the files.
//
// Placing extracts into a private folder made with mkdtemp beside the
// target, under bare names only (zip_service.h refuses "..", absolute
// names and links), removes a stale write-ahead log and shared-memory file
// of the target, then moves each file into place. Shared-folder files go
// only below a new folder beside the target.
//
// Failure policy: the result says whether the company file was placed and
// names every file that could not be (a partial restore), never success
// for less than everything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/zip_service.h"

struct RestoreRoles {
  std::int32_t company = -1;  // member index, -1 for none
  std::string companyName;    // its stored name
  std::int32_t companions[2] = {-1, -1};
  std::string companionNames[2];
  bool shared = false;  // some member lies in a shared folder
};

struct RestoreResult {
  bool companyPlaced = false;
  std::vector<std::string> missing;  // stored names not restored
  std::vector<std::string> placed;   // paths written: files, and the shared files' folder
};

RestoreRoles FindRestoreRoles(const std::string& archive);
// The archive's folder + the company member's name, or, while that or a
// companion's name is taken, its base followed by 1, 2, 3 ... .
std::string ProposedRestorePath(const std::string& archive, const RestoreRoles& roles);
// The folder for restored shared files beside the target: 20104/9, or it
// followed by 1, 2, ... when taken.
std::string SharedFilesFolder(const std::string& target);
RestoreResult PlaceRestoredArchive(const std::string& archive, const std::string& target, const RestoreRoles& roles,
                                   ZipProgressCallback progress);
