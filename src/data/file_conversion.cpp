// Converting a company file of an earlier version (file_conversion.h).
#include "data/file_conversion.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/index_definitions.h"
#include "data/key_layouts.h"
#include "data/version_block.h"

namespace {

constexpr std::int16_t kItemConvertAlone = 54;
constexpr std::int16_t kItemConversionFailed = 55;

bool RaiseVersion(VersionBlock block) {
  block.Set16(kVersionMajorOffset, kProgramMajorVersion);
  block.Set16(kVersionMinorOffset, kProgramMinorVersion);
  return DMSetVersionInfo(CompanyFile.db, block.bytes) != 0;
}

bool AddIndexesSince(std::int32_t fileVersion) {
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    if (kKeyLayouts[i].sinceFileVersion <= fileVersion) continue;
    const DMIndexDef def = IndexDefinitionOf(kKeyLayouts[i]);
    if (!DMAddIndex(CompanyFile.db, &def)) return false;
  }
  return true;
}

// The engine's error of the failed step, 0 when the file was converted.
std::int16_t Convert(const VersionBlock& block) {
  const DMHandle db = CompanyFile.db;
  if (!DMLockFile(db)) return DMGetError(db);
  if (!DMBeginTransaction(db)) {
    const std::int16_t code = DMGetError(db);
    DMUnlockFile(db);
    return code;
  }
  const bool written = RaiseVersion(block) && AddIndexesSince(block.FileVersion());
  std::int16_t code = written ? 0 : DMGetError(db);
  if (code == 0 && !DMCommitTransaction(db)) code = DMGetError(db);
  if (code != 0) DMAbortTransaction(db);
  DMUnlockFile(db);
  return code;
}

}  // namespace

bool IsConvertibleFileVersion(std::int32_t fileVersion) {
  return fileVersion >= kOldestConvertedFileVersion && fileVersion < kProgramFileVersion;
}

bool ConvertOpenCompanyFile(bool quiet) {
  VersionBlock block = {};
  if (!DMGetVersionInfo(CompanyFile.db, block.bytes)) return false;
  if (!DMHasExclusiveAccess(CompanyFile.db)) {
    if (!quiet) AlertFromStringList(kDataMessagesList, kItemConvertAlone);
    return false;
  }
  const std::int16_t code = Convert(block);
  if (code != 0 && !quiet) {
    sys::CString number;
    number.Format("%d", code);
    ShowMessage(NewListStringParams2(kDataMessagesList, kItemConversionFailed, number, "", "", ""));
  }
  return code == 0;
}
