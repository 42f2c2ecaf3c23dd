// Record access: using and releasing records, creating, deleting and
// flagging them, and marking changed fields.
//
// A used record is the record's bytes (the id at 8, the kind at 12). Outside
// record-cache mode it is the engine's buffer, which holds the record locked
// until ReleaseRecord; changing its bytes changes the stored record when the
// update commits. In record-cache mode it is a program-owned copy kept in
// the type's cache (record_cache.h). Every use is paired with one release.
//
// Failures: with no file open every operation gives none or 0; a missing
// record is silent; every other engine error is an internal error.
#pragma once

#include <cstdint>
#include <functional>

std::uint8_t* UseRecord(std::int16_t recordType, std::int32_t id);
// Reads the records of the ids at once, so that the uses of them that
// follow, before any change, read nothing more: for a long run of uses by
// id, in chunks of a few dozen. A failure leaves each use to read its own.
void ReadRecordsAhead(std::int16_t recordType, const std::int32_t* ids, std::int32_t count);
// Hands each record of the ids to fn as this program sees it, without
// using it: a walk that only reads fields of many records (totals of a
// list). Ids without a record are left out; the order is not the ids'.
// In record-cache mode the records the cache holds are handed over as it
// has them and the others are read without entering it. fn may not use
// records itself.
void VisitRecords(std::int16_t recordType, const std::int32_t* ids, std::int32_t count,
                  const std::function<void(const std::uint8_t* record, std::int32_t length)>& fn);
// In record-cache mode, copies the records of the ids (those above 0) that
// the cache does not hold yet into it, read in large batches and ranges of
// ids, so that a long run of uses in any order reads nothing more. Nothing
// outside that mode.
void CacheRecordsAhead(std::int16_t recordType, const std::int32_t* ids, std::int32_t count);
// UseRecord; a missing record is internal error 1219.
std::uint8_t* UseRecordOrFail(std::int16_t recordType, std::int32_t id);
void ReleaseRecord(std::int16_t recordType, std::int32_t id);
// The byte length of a used record.
std::int32_t GetRecordSize(const void* record);

// Creates a record of that kind and gives its id; the new record is not in use.
void NewRecord(std::int16_t recordType, std::int16_t kind, std::int32_t* id);
std::int32_t DeleteRecord(std::int16_t recordType, std::int32_t id);
// Stores a new body (any length) for a record in use and gives the used
// record, which may have moved.
std::uint8_t* SetRecordHandle(std::int16_t recordType, std::int32_t id, const void* body, std::int32_t length);
// Resizes the used record the variable holds (new bytes zero) and stores it;
// the variable then holds the used record. Nothing when it holds none.
void ResizeRecordBody(std::int16_t recordType, std::int32_t id, std::uint8_t** record, std::int32_t length);
void MarkRecordChanged(std::int32_t fieldId, std::int32_t recordId);

void SetRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag);
void ClearRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag);
std::int32_t GetRecordFlag(std::int16_t recordType, std::int32_t id, std::int16_t flag);
std::int32_t GetRecordCount(std::int16_t recordType);
std::int32_t GetRecordPosition(std::int16_t recordType, std::int32_t id);
std::int32_t GetNextSetID(std::int16_t recordType);
// Reads the company file's collation table into the program's 512-byte one.
void GetAlternateSequence(std::int16_t which, std::int16_t form, std::uint8_t* table);

// A record the engine handed out used: kept as the engine's buffer, or
// taken into the record cache in record-cache mode.
std::uint8_t* AcceptEngineRecord(std::int16_t recordType, std::uint8_t* record, std::int32_t length);

// Records read since the program started (uses and record walks alike), for
// tests and benchmarks that check a search works on keys alone.
std::int64_t RecordReadCount();
// The same for the records of one type (0 for a type out of range).
std::int64_t RecordReadCountOf(std::int16_t recordType);

// Engine records in use and their lengths (for GetRecordSize).
void NoteEngineRecordUsed(std::int16_t recordType, const std::uint8_t* record, std::int32_t length);
void ForgetEngineRecords();
// Uses of engine records not yet released (every use is paired with a release).
std::int32_t CountUsedRecords();
