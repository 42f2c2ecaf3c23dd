// The record cache: during report runs, form printing and record copying,
// used records are kept as program-owned copies in one cache per record
// type, found by id through a hashed index, so that using a record again
// does not go back to the engine. No record stays locked in the engine in
// this mode.
//
// Design notes
//  1. Entries of a type are kept in the order they came, ids distinct and
//     positive; taking one out moves the last entry into its place.
//  2. An entry's copy may be missing (freed by the memory purge); a later use
//     reloads it from the engine.
//  3. The busy byte of a type is set only while an operation on its cache
//     runs; the purge leaves busy types' entries in place.
//  4. A type's copies are placed one after another in large chunks the type
//     holds until its cache is emptied (by the flush, or by a purge that
//     takes its last entry); only a record too large for that has a handle
//     of its own, which the purge of a busy type can free alone.
#pragma once

#include <cstdint>

struct RecordCacheEntry {
  std::int32_t id;
  std::uint8_t* copy;
  std::int16_t useCount;
};

// A table starts with room for this many entries and doubles when full.
constexpr std::int32_t kRecordCacheGrowth = 100;

struct RecordCacheSlot {
  RecordCacheEntry* entries;  // a memory block
  std::int32_t count;
  std::int32_t capacity;
  std::uint8_t busy;
};

// 48 slots indexed by record type; slot 0 stays empty.
extern RecordCacheSlot RecordCaches[48];

void SetRecordCacheMode(bool on);
bool IsRecordCacheMode();
// Switches the mode off and frees every cache; nothing when the mode is off.
void FlushRecordCache();

// The entry's index and true, or the index a new entry takes (the count)
// and false.
bool RecordCache_Find(std::int16_t recordType, std::int32_t id, std::int32_t* index);
// Takes the engine's used record into the cache, releases it in the engine
// and gives the cached copy.
std::uint8_t* RecordCache_Add(std::int16_t recordType, const std::uint8_t* engineRecord, std::int32_t length);
// The cached copy with one more use, or none (an entry without copy is removed).
std::uint8_t* RecordCache_Use(std::int16_t recordType, std::int32_t id);
void RecordCache_Release(std::int16_t recordType, std::int32_t id);
// Keeps a copy of a record read from the engine without using it (no use
// counted, nothing released in the engine); a record already held stays.
void RecordCache_Keep(std::int16_t recordType, const std::uint8_t* record, std::int32_t length);

// Memory purge steps registered with the memory manager.
bool PurgeRecordCaches();
bool PurgeBusyRecordCaches();
