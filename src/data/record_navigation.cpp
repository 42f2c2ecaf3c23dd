#include "data/record_navigation.h"

#include <cstring>

#include "core/fatal.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/key_walks.h"
#include "data/record_access.h"
#include "data/record_layout.h"

namespace {

using EngineStep = std::uint8_t* (*)(DMHandle, std::int16_t, std::int16_t, std::int16_t, std::int32_t*);
using EnginePositioned = std::uint8_t* (*)(DMHandle, std::int16_t, std::int16_t, const std::uint8_t*, std::int16_t,
                                           std::int32_t*);

std::uint8_t* Accept(std::int16_t recordType, std::uint8_t* record, std::int32_t length, std::int32_t internalError,
                     std::int16_t operation) {
  if (record != nullptr) return AcceptEngineRecord(recordType, record, length);
  if (DMGetError(CompanyFile.db) == kErrNotFound) return nullptr;
  EngineFailure(internalError, operation);
}

std::uint8_t* Step(EngineStep step, std::int32_t internalError, std::int16_t operation, std::int16_t recordType,
                   std::int16_t index) {
  if (!IsCompanyFileOpen()) return nullptr;
  std::int32_t length = 0;
  std::uint8_t* record = step(CompanyFile.db, recordType, index, 0, &length);
  return Accept(recordType, record, length, internalError, operation);
}

std::uint8_t* Positioned(EnginePositioned call, std::int32_t internalError, std::int16_t operation,
                         std::int16_t recordType, std::int16_t index, const std::uint8_t* key) {
  if (!IsCompanyFileOpen()) return nullptr;
  std::int32_t length = 0;
  std::uint8_t* record = call(CompanyFile.db, recordType, index, key, 0, &length);
  return Accept(recordType, record, length, internalError, operation);
}

int CutPrefix(const std::uint8_t* prefix, std::int16_t prefixLength) {
  if (prefix == nullptr || prefixLength <= 0) return 0;
  return prefixLength > kMaxRecordPrefix ? kMaxRecordPrefix : prefixLength;
}

// A native bound of the index with the prefix over its start.
void BoundWithPrefix(std::int16_t recordType, std::int16_t index, std::int16_t high, const std::uint8_t* prefix,
                     int n, std::uint8_t* key) {
  FillKeyBound(recordType, index, key, kKeyBufferSize, high);
  std::memcpy(key, prefix, static_cast<size_t>(n));
}

// The transformed comparison prefix over a zeroed or 0xFF-filled buffer.
int ComparisonPrefix(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix, int n,
                     std::uint8_t fill, std::uint8_t* compare) {
  std::memset(compare, fill, kKeyBufferSize);
  std::memcpy(compare, prefix, static_cast<size_t>(n));
  std::int16_t length = EngineKeyLength(recordType, index);
  TransformKey(recordType, index, compare, length);
  return n < length ? n : length;
}

void BatchRecordKey(std::int16_t recordType, std::int16_t index, const std::uint8_t* record, std::uint8_t* key) {
  std::int16_t length = kMaxRecordPrefix;
  MakeKey(recordType, index, record, GetRecordSize(record), key, &length, 0);
  TransformKey(recordType, index, key, GetKeyLength(recordType, index));
}

// The stored key of a record a step just gave: the index's current position
// when it is still on the record, else built from the stored record.
std::int32_t PositionKey(std::int16_t recordType, std::int16_t index, std::int32_t id, std::uint8_t* key) {
  if (DMGetCurrentKey(CompanyFile.db, recordType, index, id, key)) return 1;
  return BuildKey(recordType, index, id, key);
}

WalkStep BatchDecision(std::int16_t mode, int order) {
  if (mode == kRelationEqual) return order == 0 ? WalkStep::kFound : (order < 0 ? WalkStep::kNone : WalkStep::kGoOn);
  if (mode == kRelationGreaterOrEqual) return order >= 0 ? WalkStep::kFound : WalkStep::kNone;
  return ForwardDecision(mode, order);
}

// A batch search (kBatchSearch) goes on past keys above an equal prefix, as
// its first record is sought; a batch walk that goes on from a record
// (kBatchOn) stops there, as a forward walk does.
enum class WalkKind { kForward, kBackward, kBatchSearch, kBatchOn };

using NextProc = std::uint8_t* (*)(std::int16_t, std::int16_t);

// Compares each record's key with the prefix and decides, releasing every
// record passed over.
std::uint8_t* Walk(WalkKind kind, std::int16_t recordType, std::int16_t index, const std::uint8_t* compare, int n,
                   std::int16_t mode, std::uint8_t* record) {
  const bool batch = kind == WalkKind::kBatchSearch || kind == WalkKind::kBatchOn;
  NextProc next = kind == WalkKind::kBackward ? PrevRecord : (batch ? NextRecordBatch : NextRecord);
  while (record != nullptr) {
    std::int32_t id = RecordImageId(record);
    std::uint8_t key[kKeyBufferSize] = {};
    if (batch) {
      BatchRecordKey(recordType, index, record, key);
    } else if (!PositionKey(recordType, index, id, key)) {
      ReleaseRecord(recordType, id);
      return nullptr;
    }
    int order = CompareKeyBytes(key, compare, n);
    WalkStep decision = kind == WalkKind::kBackward      ? BackwardDecision(mode, order)
                        : kind == WalkKind::kBatchSearch ? BatchDecision(mode, order)
                                                         : ForwardDecision(mode, order);
    if (decision == WalkStep::kFound) return record;
    ReleaseRecord(recordType, id);
    if (decision == WalkStep::kNone) return nullptr;
    record = next(recordType, index);
  }
  return nullptr;
}

std::int32_t IdOf(std::int16_t recordType, std::uint8_t* record) {
  if (record == nullptr) return 0;
  std::int32_t id = RecordImageId(record);
  ReleaseRecord(recordType, id);
  return id;
}

using SearchProc = std::uint8_t* (*)(std::int16_t, std::int16_t, const std::uint8_t*, std::int16_t, std::int16_t);

}  // namespace

std::uint8_t* FirstRecord(std::int16_t t, std::int16_t i) { return Step(DMFirstRecord, 1211, kOpFirstRecord, t, i); }
std::uint8_t* LastRecord(std::int16_t t, std::int16_t i) { return Step(DMLastRecord, 1210, kOpLastRecord, t, i); }
std::uint8_t* NextRecord(std::int16_t t, std::int16_t i) { return Step(DMNextRecord, 1209, kOpNextRecord, t, i); }
std::uint8_t* PrevRecord(std::int16_t t, std::int16_t i) { return Step(DMPrevRecord, 1208, kOpPrevRecord, t, i); }
std::uint8_t* FirstRecordBatch(std::int16_t t, std::int16_t i) {
  return Step(DMFirstRecordBatch, 1211, kOpFirstBatchRecord, t, i);
}
std::uint8_t* NextRecordBatch(std::int16_t t, std::int16_t i) {
  return Step(DMNextRecordBatch, 1209, kOpNextBatchRecord, t, i);
}

std::uint8_t* GTERecord(std::int16_t t, std::int16_t i, const std::uint8_t* key) {
  return Positioned(DMGTERecord, 1215, kOpGTERecord, t, i, key);
}
std::uint8_t* GTRecord(std::int16_t t, std::int16_t i, const std::uint8_t* key) {
  return Positioned(DMGTRecord, 1216, kOpGTRecord, t, i, key);
}
std::uint8_t* LTERecord(std::int16_t t, std::int16_t i, const std::uint8_t* key) {
  return Positioned(DMLTERecord, 1217, kOpLTERecord, t, i, key);
}
std::uint8_t* LTRecord(std::int16_t t, std::int16_t i, const std::uint8_t* key) {
  return Positioned(DMLTRecord, 1217, kOpLTRecord, t, i, key);
}

std::uint8_t* GTERecordBatch(std::int16_t t, std::int16_t i, const std::uint8_t* key, std::int16_t prefixLength) {
  if (!IsCompanyFileOpen()) return nullptr;
  std::int32_t length = 0;
  std::uint8_t* record = DMGTERecordBatch(CompanyFile.db, t, i, key, 0, prefixLength, &length);
  return Accept(t, record, length, 1215, kOpGTEBatchRecord);
}

std::uint8_t* EQLRecordBatch(std::int16_t t, std::int16_t i, const std::uint8_t* key, std::int16_t prefixLength) {
  if (!IsCompanyFileOpen()) return nullptr;
  std::int32_t length = 0;
  std::uint8_t* record = DMEQLRecordBatch(CompanyFile.db, t, i, key, 0, prefixLength, &length);
  return Accept(t, record, length, 1215, kOpEQLBatchRecord);
}

std::uint8_t* FindRecord(std::int16_t t, std::int16_t i, const std::uint8_t* prefix, std::int16_t prefixLength,
                         std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return FirstRecord(t, i);
  std::uint8_t key[kKeyBufferSize];
  std::uint8_t* record;
  if (mode <= kRelationLessOrEqual) {
    record = FirstRecord(t, i);
  } else {
    BoundWithPrefix(t, i, mode == kRelationGreater ? 1 : 0, prefix, n, key);
    record = mode == kRelationGreater ? GTRecord(t, i, key) : GTERecord(t, i, key);
  }
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0x00, compare);
  return Walk(WalkKind::kForward, t, i, compare, compared, mode, record);
}

std::uint8_t* NextMatchingRecord(std::int16_t t, std::int16_t i, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return NextRecord(t, i);
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0x00, compare);
  return Walk(WalkKind::kForward, t, i, compare, compared, mode, NextRecord(t, i));
}

std::uint8_t* FindLastRecord(std::int16_t t, std::int16_t i, const std::uint8_t* prefix, std::int16_t prefixLength,
                             std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return LastRecord(t, i);
  std::uint8_t key[kKeyBufferSize];
  std::uint8_t* record;
  if (mode == kRelationLess) {
    BoundWithPrefix(t, i, 0, prefix, n, key);
    record = LTRecord(t, i, key);
  } else if (mode <= kRelationEqual) {
    BoundWithPrefix(t, i, 1, prefix, n, key);
    record = LTERecord(t, i, key);
  } else {
    record = LastRecord(t, i);
  }
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0xFF, compare);
  return Walk(WalkKind::kBackward, t, i, compare, compared, mode, record);
}

std::uint8_t* PrevMatchingRecord(std::int16_t t, std::int16_t i, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return PrevRecord(t, i);
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0x00, compare);
  return Walk(WalkKind::kBackward, t, i, compare, compared, mode, PrevRecord(t, i));
}

std::uint8_t* FindRecordBatch(std::int16_t t, std::int16_t i, const std::uint8_t* prefix, std::int16_t prefixLength,
                              std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return FirstRecordBatch(t, i);
  std::uint8_t key[kKeyBufferSize];
  BoundWithPrefix(t, i, 0, prefix, n, key);
  std::uint8_t* record;
  if (mode <= kRelationLessOrEqual) {
    record = FirstRecordBatch(t, i);
  } else if (mode == kRelationEqual) {
    record = EQLRecordBatch(t, i, key, static_cast<std::int16_t>(n));
  } else {
    record = GTERecordBatch(t, i, key, static_cast<std::int16_t>(n));
  }
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0x00, compare);
  return Walk(WalkKind::kBatchSearch, t, i, compare, compared, mode, record);
}

std::uint8_t* NextMatchingRecordBatch(std::int16_t t, std::int16_t i, const std::uint8_t* prefix,
                                      std::int16_t prefixLength, std::int16_t mode) {
  if (!IsCompanyFileOpen()) return nullptr;
  int n = CutPrefix(prefix, prefixLength);
  if (n == 0) return NextRecordBatch(t, i);
  std::uint8_t compare[kKeyBufferSize];
  int compared = ComparisonPrefix(t, i, prefix, n, 0x00, compare);
  return Walk(WalkKind::kBatchOn, t, i, compare, compared, mode, NextRecordBatch(t, i));
}

#define ZORV_ID_FORM(Name, Form)                                                                             \
  std::int32_t Name(std::int16_t t, std::int16_t i, const std::uint8_t* prefix, std::int16_t prefixLength,   \
                    std::int16_t mode) {                                                                     \
    return IdOf(t, Form(t, i, prefix, prefixLength, mode));                                                  \
  }
ZORV_ID_FORM(FindRecordId, FindRecord)
ZORV_ID_FORM(FindLastRecordId, FindLastRecord)
ZORV_ID_FORM(NextMatchingRecordId, NextMatchingRecord)
ZORV_ID_FORM(PrevMatchingRecordId, PrevMatchingRecord)
ZORV_ID_FORM(FindRecordBatchId, FindRecordBatch)
ZORV_ID_FORM(NextMatchingRecordBatchId, NextMatchingRecordBatch)
#undef ZORV_ID_FORM

std::int32_t FirstRecordId(std::int16_t t, std::int16_t i) { return IdOf(t, FirstRecord(t, i)); }
std::int32_t LastRecordId(std::int16_t t, std::int16_t i) { return IdOf(t, LastRecord(t, i)); }
std::int32_t NextRecordId(std::int16_t t, std::int16_t i) { return IdOf(t, NextRecord(t, i)); }
std::int32_t PrevRecordId(std::int16_t t, std::int16_t i) { return IdOf(t, PrevRecord(t, i)); }
std::int32_t FirstRecordBatchId(std::int16_t t, std::int16_t i) { return IdOf(t, FirstRecordBatch(t, i)); }
std::int32_t NextRecordBatchId(std::int16_t t, std::int16_t i) { return IdOf(t, NextRecordBatch(t, i)); }

std::int32_t GetCurrentPosition(std::int16_t recordType, std::int16_t index, std::int32_t* position) {
  if (!IsCompanyFileOpen()) return 0;
  std::int32_t result = DMGetCurrentPosition(CompanyFile.db, recordType, index, position);
  if (result == 0) EngineFailure(1261, kOpGetPosition);
  return result;
}

std::int32_t SetCurrentPosition(std::int16_t recordType, std::int16_t index, std::int32_t position) {
  if (!IsCompanyFileOpen()) return 0;
  std::int32_t result = DMSetCurrentPosition(CompanyFile.db, recordType, index, position);
  if (result == 0) EngineFailure(1262, kOpSetPosition);
  return result;
}

std::int32_t PositionOnRecord(std::int16_t recordType, std::int16_t index, std::int32_t recordId) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &recordId, 4);
  std::int32_t position = 0;
  if (!FindByKey(recordType, 1, kKeyPrefixNative, prefix, 4, kRelationEqual, nullptr, nullptr, &position)) return 0;
  return SetCurrentPosition(recordType, index, position);
}

std::uint8_t* FindRecordInIndex(std::int16_t recordType, std::int16_t index, std::int32_t recordId) {
  std::uint8_t* record = UseRecord(recordType, recordId);
  if (record == nullptr) return nullptr;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kMaxRecordPrefix;
  MakeKey(recordType, index, record, GetRecordSize(record), key, &length, 0);
  ReleaseRecord(recordType, recordId);
  record = FindRecord(recordType, index, key, length, kRelationEqual);
  while (record != nullptr && RecordImageId(record) != recordId) {
    ReleaseRecord(recordType, RecordImageId(record));
    record = NextMatchingRecord(recordType, index, key, length, kRelationEqual);
  }
  return record;
}

std::int32_t GetKey(std::int16_t recordType, std::int32_t recordId) {
  if (recordId == 0 || !IsCompanyFileOpen()) return 0;
  std::uint8_t key[kKeyBufferSize] = {};
  std::memcpy(key, &recordId, 4);
  std::int32_t position = 0;
  if (DMGetKey(CompanyFile.db, recordType, 1, kKeyPrefixNative, key, 4, &position)) return 1;
  if (DMGetError(CompanyFile.db) == kErrNotFound) return 0;
  EngineFailure(1278, kOpGetKey);
}

std::int32_t StartIndexBatch(std::int16_t recordType, std::int16_t index) {
  if (!IsCompanyFileOpen()) return 0;
  if (DMStartIndexBatch(CompanyFile.db, recordType, index)) return 1;
  if (DMGetError(CompanyFile.db) != 0) EngineFailure(1340, kOpStartBatch);
  return 0;
}

std::int32_t EndIndexBatch(std::int16_t recordType, std::int16_t index) {
  if (!IsCompanyFileOpen()) return 0;
  if (DMEndIndexBatch(CompanyFile.db, recordType, index)) return 1;
  if (DMGetError(CompanyFile.db) != 0) EngineFailure(1340, kOpEndBatch);
  return 0;
}
