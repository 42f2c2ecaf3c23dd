/*
 * Carries the program's record operations to the engine and turns its failures into internal
 * errors. A use tries the record cache first when that mode is on; otherwise it takes the engine's
 * buffer and enters it in a table with its length and number of uses. Releases, size queries and
 * body replacement rely on that table, so it has to follow every change of a buffer's address or
 * use count. In cache mode the engine's record is given back at once and the caller works on the
 * copy.
 */
#include "data/record_access.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/key_walks.h"
#include "data/notifications.h"
#include "data/record_cache.h"
#include "data/record_layout.h"
#include "windows/posted_commands.h"

namespace {

std::int64_t recordReads = 0;
std::int64_t recordReadsOfType[kRecordTypeCount + 1] = {};

void CountRead(std::int16_t recordType) {
  ++recordReads;
  // A type outside 1 to kRecordTypeCount counts in the total alone; element 0 of the array stays
  // unused.
  if (recordType > 0 && recordType <= kRecordTypeCount) ++recordReadsOfType[recordType];
}

struct EngineUse {
  std::int16_t recordType;
  std::int32_t id;
  std::int32_t length;
  // Uses of this buffer not yet released; the entry goes when it falls to 0.
  std::int32_t uses;
};

// The engine's buffers of the records in use, for their lengths.
std::unordered_map<const std::uint8_t*, EngineUse> engineRecords;

// A release knows type and id while the table is keyed by buffer address, so this searches the
// entries. A record used twice drops from 2 to 1 at the first release and leaves the table at the
// second. Returning right after the erase matters, because the iterator is no longer valid.
void ForgetEngineRecord(std::int16_t recordType, std::int32_t id) {
  for (auto it = engineRecords.begin(); it != engineRecords.end(); ++it) {
    if (it->second.recordType != recordType || it->second.id != id) continue;
    if (--it->second.uses <= 0) engineRecords.erase(it);
    return;
  }
}

std::int16_t LastError() { return DMGetError(CompanyFile.db); }

// The record cache's copy of the record, when it holds one.
const std::uint8_t* CachedCopy(std::int16_t recordType, std::int32_t id) {
  std::int32_t index = 0;
  // The caches have 48 slots indexed by type, so the range is tested before the lookup. The use
  // count is not raised: the pointer is for reading at once, not for keeping.
  if (id <= 0 || recordType <= 0 || recordType >= 48 || !RecordCache_Find(recordType, id, &index)) return nullptr;
  return RecordCaches[recordType].entries[index].copy;
}

// An engine answer of 0: a plain 0 when the error code is 0, else the end.
std::int32_t CountOrFail(std::int32_t result, std::int32_t internalError, std::int16_t operation,
                         bool notFoundIsZero = false) {
  if (result != 0) return result;
  std::int16_t code = LastError();
  // A missing record counts as a plain 0 just for callers that ask for it, as GetRecordPosition
  // does.
  if (code == 0 || (notFoundIsZero && code == kErrNotFound)) return 0;
  EngineFailure(internalError, operation);
}

}  // namespace

void NoteEngineRecordUsed(std::int16_t recordType, const std::uint8_t* record, std::int32_t length) {
  // The first use creates a zeroed entry, so uses goes from 0 to 1; another use of the same buffer
  // makes it 2.
  EngineUse& use = engineRecords[record];
  use.recordType = recordType;
  use.id = RecordImageId(record);
  use.length = length;
  ++use.uses;
}

void ForgetEngineRecords() { engineRecords.clear(); }

std::int32_t CountUsedRecords() {
  // Adds up uses, not buffers: one record used twice counts 2.
  std::int32_t uses = 0;
  for (const auto& [record, use] : engineRecords) uses += use.uses;
  return uses;
}

std::int32_t GetRecordSize(const void* record) {
  auto it = engineRecords.find(static_cast<const std::uint8_t*>(record));
  // Cached copies are not in the table; they are handles and know their own size.
  return it != engineRecords.end() ? it->second.length : GetHandleSize(record);
}

std::int64_t RecordReadCount() { return recordReads; }

std::int64_t RecordReadCountOf(std::int16_t recordType) {
  return recordType > 0 && recordType <= kRecordTypeCount ? recordReadsOfType[recordType] : 0;
}

void ReadRecordsAhead(std::int16_t recordType, const std::int32_t* ids, std::int32_t count) {
  if (IsCompanyFileOpen() && count > 0) DMReadAhead(CompanyFile.db, recordType, ids, count);
}

void VisitRecords(std::int16_t recordType, const std::int32_t* ids, std::int32_t count,
                  const std::function<void(const std::uint8_t* record, std::int32_t length)>& fn) {
  if (!IsCompanyFileOpen() || count <= 0) return;
  std::vector<std::int32_t> uncached;
  if (IsRecordCacheMode()) {
    // The cache's copies may differ from the file: those it holds are
    // visited as it has them, the others read from the engine and not kept.
    for (std::int32_t i = 0; i < count; ++i) {
      if (const std::uint8_t* copy = CachedCopy(recordType, ids[i])) {
        ++recordReads;
        fn(copy, GetRecordSize(copy));
      } else {
        uncached.push_back(ids[i]);
      }
    }
    if (uncached.empty()) return;
    // From here the ids point into the local vector, which lives until the visit below is done.
    ids = uncached.data();
    count = static_cast<std::int32_t>(uncached.size());
  }
  // The visitor lambda captures nothing, so the function and the type reach it through the data
  // pointer.
  struct Visit {
    const std::function<void(const std::uint8_t*, std::int32_t)>* fn;
    std::int16_t recordType;
  } visit{&fn, recordType};
  const DMRecordVisitor each = [](void* data, std::int32_t, const std::uint8_t* body, std::int32_t length) {
    auto* v = static_cast<Visit*>(data);
    CountRead(v->recordType);
    (*v->fn)(body, length);
  };
  if (!DMVisitRecords(CompanyFile.db, recordType, ids, count, each, &visit)) EngineFailure(1204, kOpUseRecord);
}

void CacheRecordsAhead(std::int16_t recordType, const std::int32_t* ids, std::int32_t count) {
  if (!IsCompanyFileOpen() || !IsRecordCacheMode() || recordType <= 0 || recordType >= 48) return;
  std::vector<std::int32_t> missing;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    // An id given twice can be listed twice; RecordCache_Keep ignores a record it already holds.
    if (ids[i] > 0 && !RecordCache_Find(recordType, ids[i], &index)) missing.push_back(ids[i]);
  }
  if (missing.empty()) return;
  struct Keep {
    std::int16_t recordType;
  } keep{recordType};
  const DMRecordVisitor each = [](void* data, std::int32_t, const std::uint8_t* body, std::int32_t length) {
    RecordCache_Keep(static_cast<Keep*>(data)->recordType, body, length);
  };
  // A failure leaves each use to read its own record.
  DMVisitRecords(CompanyFile.db, recordType, missing.data(), static_cast<std::int32_t>(missing.size()), each, &keep);
}

std::uint8_t* UseRecord(std::int16_t recordType, std::int32_t id) {
  // This test comes before the one for negative ids, so with no file open even a negative id
  // quietly gives none.
  if (id == 0 || !IsCompanyFileOpen()) return nullptr;
  if (id < 0) ReportInternalError(1302, "");
  if (IsRecordCacheMode()) {
    if (std::uint8_t* copy = RecordCache_Use(recordType, id)) {
      CountRead(recordType);
      return copy;
    }
  }
  std::int32_t length = 0;
  std::uint8_t* record = DMUseRecord(CompanyFile.db, recordType, id, &length);
  if (record == nullptr) {
    // The error code belongs to the engine call just made, so no other engine call may come
    // between.
    if (LastError() == kErrNotFound) return nullptr;
    EngineFailure(1204, kOpUseRecord);
  }
  return AcceptEngineRecord(recordType, record, length);
}

std::uint8_t* AcceptEngineRecord(std::int16_t recordType, std::uint8_t* record, std::int32_t length) {
  CountRead(recordType);
  // RecordCache_Add copies the record and releases it in the engine, so the caller must go on with
  // the returned copy and not with the buffer passed in.
  if (IsRecordCacheMode()) return RecordCache_Add(recordType, record, length);
  NoteEngineRecordUsed(recordType, record, length);
  return record;
}

std::uint8_t* UseRecordOrFail(std::int16_t recordType, std::int32_t id) {
  std::uint8_t* record = UseRecord(recordType, id);
  // UseRecord also gives none for id 0 and with no file open, so those end here too.
  if (record == nullptr) ReportInternalError(1219, "");
  return record;
}

void ReleaseRecord(std::int16_t recordType, std::int32_t id) {
  if (id <= 0) ReportInternalError(1303, "");
  if (IsRecordCacheMode()) {
    RecordCache_Release(recordType, id);
  } else {
    // Takes off one use, matching the single engine release that follows.
    ForgetEngineRecord(recordType, id);
    if (!DMReleaseRecord(CompanyFile.db, recordType, id)) EngineFailure(1203, kOpReleaseRecord);
  }
  // Reached in both modes, once for each record released, after the record has been given up.
  PumpWindowMessagesWhileBusy();
  PreProcessMultiUserEvents();
}

void NewRecord(std::int16_t recordType, std::int16_t kind, std::int32_t* id) {
  *id = 0;
  // The id is already 0 here, so the caller can tell that nothing was created.
  if (!IsCompanyFileOpen()) return;
  if (!DMNewRecord(CompanyFile.db, recordType, static_cast<std::uint16_t>(kind), id)) EngineFailure(1202, kOpNewRecord);
  if (recordType == kRecordTypeJournal) SessionEntriesFlag = true;
}

std::int32_t DeleteRecord(std::int16_t recordType, std::int32_t id) {
  if (!IsCompanyFileOpen() || id == 0) return 0;
  if (!DMDeleteRecord(CompanyFile.db, recordType, id)) EngineFailure(1222, kOpDeleteRecord);
  return 1;
}

std::uint8_t* SetRecordHandle(std::int16_t recordType, std::int32_t id, const void* body, std::int32_t length) {
  if (!IsCompanyFileOpen()) return nullptr;
  std::uint8_t* old = nullptr;
  for (auto& [record, use] : engineRecords) {
    // The old buffer is looked up before the engine stores the new body, since the record's
    // address may change then.
    if (use.recordType == recordType && use.id == id) old = const_cast<std::uint8_t*>(record);
  }
  std::uint8_t* record =
      DMSetRecHandle(CompanyFile.db, recordType, id, static_cast<const std::uint8_t*>(body), length);
  if (record == nullptr) EngineFailure(1201, kOpSetRecordBody);
  EngineUse use = {recordType, id, length, 1};
  if (old != nullptr) {
    // The uses so far move to the new address: a record used twice still needs two releases.
    // Reading the count and erasing come before the insert, which also works when the address
    // stayed the same.
    use.uses = engineRecords[old].uses;
    engineRecords.erase(old);
  }
  engineRecords[record] = use;
  return record;
}

void ResizeRecordBody(std::int16_t recordType, std::int32_t id, std::uint8_t** record, std::int32_t length) {
  if (*record == nullptr) return;
  std::int32_t oldLength = GetRecordSize(*record);
  if (oldLength == length) return;
  void* body = NewHandle(length);
  // Copies the shorter length: growing from 100 to 140 bytes copies 100, and shrinking from 140 to
  // 100 also copies 100.
  std::memcpy(body, *record, static_cast<size_t>(oldLength < length ? oldLength : length));
  *record = SetRecordHandle(recordType, id, body, length);
  // The temporary body is freed only after it is stored; the variable already holds the engine's
  // record.
  DisposeHandle(body);
}

void MarkRecordChanged(std::int32_t fieldId, std::int32_t recordId) {
  if (!IsCompanyFileOpen()) return;
  if (recordId <= 0) ReportInternalError(1301, "");
  if (!DMSetFldChanged(CompanyFile.db, fieldId, recordId)) EngineFailure(1207, kOpMarkField);
  // The windows hear of the change only once the engine has accepted the mark.
  NotifyFieldChanged(fieldId, recordId);
}

void SetRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag) {
  if (!IsCompanyFileOpen()) return;
  // Id 0 is an error here, whereas UseRecord takes it as no record.
  if (id <= 0) ReportInternalError(1334, "");
  if (!DMSetRecordFlag(CompanyFile.db, recordType, id, flag)) EngineFailure(1335, kOpSetFlag);
}

void ClearRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag) {
  if (!IsCompanyFileOpen()) return;
  if (id <= 0) ReportInternalError(1338, "");
  if (!DMClearRecordFlag(CompanyFile.db, recordType, id, flag)) EngineFailure(1339, kOpClearFlag);
}

std::int32_t GetRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag) {
  if (!IsCompanyFileOpen()) return 0;
  if (id < 0) ReportInternalError(1336, "");
  return CountOrFail(DMGetRecordFlag(CompanyFile.db, recordType, id, flag), 1337, kOpGetFlag);
}

std::int32_t GetRecordCount(std::int16_t recordType) {
  if (!IsCompanyFileOpen()) return 0;
  return CountOrFail(DMGetRecordCount(CompanyFile.db, recordType), 1223, kOpRecordCount);
}

std::int32_t GetRecordPosition(std::int16_t recordType, std::int32_t id) {
  // Tested before the open-file check, so a negative id is reported even with no file open.
  if (id < 0) ReportInternalError(1332, "");
  if (id == 0 || !IsCompanyFileOpen()) return 0;
  if (IsRecordCacheMode()) {
    // No record may be used in the engine now: the id index gives the position.
    std::uint8_t prefix[4];
    // The key is the id's four bytes as they lie in memory. The position starts at 0, which stands
    // if the search sets none.
    std::memcpy(prefix, &id, 4);
    std::int32_t position = 0;
    FindByKey(recordType, 1, kKeyPrefixNative, prefix, 4, kRelationEqual, nullptr, nullptr, &position);
    return position;
  }
  return CountOrFail(DMGetRecordPosition(CompanyFile.db, recordType, id), 1333, kOpRecordPosition, true);
}

std::int32_t GetNextSetID(std::int16_t recordType) {
  if (!IsCompanyFileOpen()) return 0;
  std::int32_t setId = DMGetNextSetID(CompanyFile.db, recordType);
  // Unlike the counts above, 0 is no valid answer here, so it is a failure without a look at the
  // error code.
  if (setId == 0) EngineFailure(1236, kOpNextSetId);
  return setId;
}

void GetAlternateSequence(std::int16_t which, std::int16_t form, std::uint8_t* table) {
  if (!DMGetAlternateSequence(CompanyFile.db, which, form, table)) EngineFailure(1224, kOpAlternateSequence);
}
