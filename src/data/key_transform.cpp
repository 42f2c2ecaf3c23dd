// The key calls that the engine answers: duplicates, transform and build.
#include "core/fatal.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/keys.h"

bool IndexAllowsDuplicates(std::int16_t recordType, std::int16_t index) {
  if (DMGetIndexDupsAllowed(CompanyFile.db, recordType, index)) return true;
  // A false answer can mean that duplicates are not allowed or that the call failed; only the
  // engine's error code tells the two apart.
  if (DMGetError(CompanyFile.db) != 0) EngineFailure(1340, kOpIndexDuplicates);
  return false;
}

std::int16_t EngineKeyLength(std::int16_t recordType, std::int16_t index) {
  std::int16_t length = GetKeyLength(recordType, index);
  // Where duplicates are allowed the engine's key is longer by this suffix, so a buffer sized by
  // GetKeyLength alone would be too short.
  if (IndexAllowsDuplicates(recordType, index)) length += kKeyDuplicateSuffix;
  return length;
}

void TransformKey(std::int16_t recordType, std::int16_t index, std::uint8_t* buffer, std::int16_t length) {
  // With no open file the buffer keeps its bytes and no error is raised.
  if (!IsCompanyFileOpen()) return;
  if (!DMTransformKey(CompanyFile.db, recordType, index, buffer, length)) EngineFailure(1228, kOpTransformKey);
}

void UntransformKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* buffer,
                    std::int16_t length) {
  if (buffer == nullptr || length == 0 || !IsCompanyFileOpen()) return;
  if (!DMUntransformKey(CompanyFile.db, recordType, index, flags, buffer, length)) {
    EngineFailure(1330, kOpUntransformKey);
  }
}

// Gives 1 also when nothing was built (closed file, null buffer or record ID 0), so 1 does not
// prove that the buffer was filled. 0 comes only from the engine's not-found error.
std::int32_t BuildKey(std::int16_t recordType, std::int16_t index, std::int32_t recordId, std::uint8_t* buffer) {
  if (!IsCompanyFileOpen() || buffer == nullptr || recordId == 0) return 1;
  if (DMBuildKey(CompanyFile.db, recordType, index, recordId, buffer)) return 1;
  if (DMGetError(CompanyFile.db) == kErrNotFound) return 0;
  EngineFailure(1232, kOpBuildKey);
}
