#include "data/record_cache.h"

#include <unordered_map>

#include "core/fatal.h"
#include "core/memory.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/record_layout.h"

RecordCacheSlot RecordCaches[48];

namespace {

bool recordCacheMode = false;

// Each type's entry index by record id, and the index found last.
std::unordered_map<std::int32_t, std::int32_t> entryIndexes[48];
std::int32_t lastFound[48];

std::int16_t TypeOfSlot(const RecordCacheSlot& slot) { return static_cast<std::int16_t>(&slot - RecordCaches); }

// The last entry takes the removed one's place.
void RemoveEntry(RecordCacheSlot& slot, std::int32_t index) {
  std::unordered_map<std::int32_t, std::int32_t>& ids = entryIndexes[TypeOfSlot(slot)];
  DisposeHandle(slot.entries[index].copy);
  ids.erase(slot.entries[index].id);
  --slot.count;
  if (index != slot.count) {
    slot.entries[index] = slot.entries[slot.count];
    ids[slot.entries[index].id] = index;
  }
}

void AppendEntry(RecordCacheSlot& slot, const RecordCacheEntry& entry) {
  if (slot.count == slot.capacity) {
    // Doubling keeps the copying of a growing table linear in its entries.
    slot.capacity = slot.capacity < kRecordCacheGrowth ? kRecordCacheGrowth : slot.capacity * 2;
    SetHandleSize(&slot.entries, static_cast<std::int32_t>(sizeof(RecordCacheEntry)) * slot.capacity);
  }
  entryIndexes[TypeOfSlot(slot)][entry.id] = slot.count;
  slot.entries[slot.count] = entry;
  ++slot.count;
}

void FreeSlot(RecordCacheSlot& slot) {
  for (std::int32_t i = 0; i < slot.count; ++i) DisposeHandle(slot.entries[i].copy);
  DisposeAndClear(&slot.entries);
  entryIndexes[TypeOfSlot(slot)].clear();
  slot.count = 0;
  slot.capacity = 0;
  slot.busy = 0;
}

}  // namespace

void SetRecordCacheMode(bool on) { recordCacheMode = on; }
bool IsRecordCacheMode() { return recordCacheMode; }

void FlushRecordCache() {
  if (!recordCacheMode) return;
  recordCacheMode = false;
  for (RecordCacheSlot& slot : RecordCaches) FreeSlot(slot);
}

bool RecordCache_Find(std::int16_t recordType, std::int32_t id, std::int32_t* index) {
  // A report fetches the fields of one row in a run: the entry found last
  // is looked at before the hashed index.
  const RecordCacheSlot& slot = RecordCaches[recordType];
  std::int32_t& last = lastFound[recordType];
  if (last < slot.count && slot.entries[last].id == id) {
    *index = last;
    return true;
  }
  const std::unordered_map<std::int32_t, std::int32_t>& ids = entryIndexes[recordType];
  const auto found = ids.find(id);
  *index = found != ids.end() ? found->second : slot.count;
  if (found != ids.end()) last = found->second;
  return found != ids.end();
}

std::uint8_t* RecordCache_Use(std::int16_t recordType, std::int32_t id) {
  RecordCacheSlot& slot = RecordCaches[recordType];
  slot.busy = 1;
  std::int32_t index;
  std::uint8_t* copy = nullptr;
  if (RecordCache_Find(recordType, id, &index)) {
    RecordCacheEntry& entry = slot.entries[index];
    if (entry.copy != nullptr) {
      ++entry.useCount;
      copy = entry.copy;
    } else {
      RemoveEntry(slot, index);
    }
  }
  slot.busy = 0;
  return copy;
}

std::uint8_t* RecordCache_Add(std::int16_t recordType, const std::uint8_t* engineRecord, std::int32_t length) {
  std::int32_t id = RecordImageId(engineRecord);
  RecordCacheSlot& slot = RecordCaches[recordType];
  slot.busy = 1;
  std::int32_t index;
  bool found = RecordCache_Find(recordType, id, &index);
  std::uint8_t* copy = nullptr;
  if (found) {
    ++slot.entries[index].useCount;
    copy = slot.entries[index].copy;
  }
  if (copy == nullptr) {
    void* block = nullptr;
    NewHandleFromBytes(engineRecord, length, &block);
    copy = static_cast<std::uint8_t*>(block);
    if (found) {
      slot.entries[index].copy = copy;
    } else {
      AppendEntry(slot, {id, copy, 1});
    }
  }
  if (!DMReleaseRecord(CompanyFile.db, recordType, id)) EngineFailure(1295, kOpReleaseRecord);
  slot.busy = 0;
  return copy;
}

void RecordCache_Keep(std::int16_t recordType, const std::uint8_t* record, std::int32_t length) {
  RecordCacheSlot& slot = RecordCaches[recordType];
  std::int32_t index;
  const bool found = RecordCache_Find(recordType, RecordImageId(record), &index);
  if (found && slot.entries[index].copy != nullptr) return;
  void* block = nullptr;
  NewHandleFromBytes(record, length, &block);
  if (found) {
    slot.entries[index].copy = static_cast<std::uint8_t*>(block);
  } else {
    AppendEntry(slot, {RecordImageId(record), static_cast<std::uint8_t*>(block), 0});
  }
}

void RecordCache_Release(std::int16_t recordType, std::int32_t id) {
  RecordCacheSlot& slot = RecordCaches[recordType];
  slot.busy = 1;
  std::int32_t index;
  if (!RecordCache_Find(recordType, id, &index)) ReportInternalError(1298, "");
  if (--slot.entries[index].useCount < 0) ReportInternalError(1296, "");
  slot.busy = 0;
}

bool PurgeRecordCaches() {
  if (!recordCacheMode) return false;
  bool freed = false;
  for (RecordCacheSlot& slot : RecordCaches) {
    if (slot.busy || slot.entries == nullptr) continue;
    for (std::int32_t i = slot.count - 1; i >= 0; --i) {
      if (slot.entries[i].useCount != 0) continue;
      RemoveEntry(slot, i);
      freed = true;
    }
    if (slot.capacity > slot.count) freed = true;  // shrinking the table frees memory too
    slot.capacity = slot.count;
    if (slot.count == 0) {
      DisposeAndClear(&slot.entries);
    } else {
      SetHandleSize(&slot.entries, static_cast<std::int32_t>(sizeof(RecordCacheEntry)) * slot.count);
    }
  }
  return freed;
}

bool PurgeBusyRecordCaches() {
  if (!recordCacheMode) return false;
  bool freed = false;
  for (RecordCacheSlot& slot : RecordCaches) {
    if (!slot.busy) continue;
    for (std::int32_t i = 0; i < slot.count; ++i) {
      RecordCacheEntry& entry = slot.entries[i];
      if (entry.useCount != 0 || entry.copy == nullptr) continue;
      DisposeAndClear(&entry.copy);
      freed = true;
    }
  }
  return freed;
}
