#include "data/record_cache.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "core/memory.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/record_layout.h"

RecordCacheSlot RecordCaches[48];

namespace {

bool recordCacheMode = false;

void RemoveEntry(RecordCacheSlot& slot, std::int32_t index) {
  DisposeHandle(slot.entries[index].copy);
  std::memmove(&slot.entries[index], &slot.entries[index + 1],
               sizeof(RecordCacheEntry) * static_cast<size_t>(slot.count - index - 1));
  --slot.count;
}

void InsertEntry(RecordCacheSlot& slot, std::int32_t index, const RecordCacheEntry& entry) {
  if (slot.count == slot.capacity) {
    slot.capacity += kRecordCacheGrowth;
    SetHandleSize(&slot.entries, static_cast<std::int32_t>(sizeof(RecordCacheEntry)) * slot.capacity);
  }
  std::memmove(&slot.entries[index + 1], &slot.entries[index],
               sizeof(RecordCacheEntry) * static_cast<size_t>(slot.count - index));
  slot.entries[index] = entry;
  ++slot.count;
}

void FreeSlot(RecordCacheSlot& slot) {
  for (std::int32_t i = 0; i < slot.count; ++i) DisposeHandle(slot.entries[i].copy);
  DisposeAndClear(&slot.entries);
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
  const RecordCacheSlot& slot = RecordCaches[recordType];
  std::int32_t upper = std::min(slot.count, id) - 1;
  *index = 0;
  if (upper < 0) return false;
  std::int32_t lower = std::clamp(upper - slot.entries[upper].id + id, 0, upper);
  std::int32_t candidate = lower;
  while (lower <= upper) {
    std::int32_t mid = (lower + upper) / 2;
    std::int32_t midId = slot.entries[mid].id;
    if (midId == id) {
      *index = mid;
      return true;
    }
    if (midId > id) {
      upper = mid - 1;
      candidate = mid;
    } else {
      lower = mid + 1;
      candidate = mid + 1;
    }
  }
  *index = candidate;
  return false;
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
      InsertEntry(slot, index, {id, copy, 1});
    }
  }
  if (!DMReleaseRecord(CompanyFile.db, recordType, id)) EngineFailure(1295, kOpReleaseRecord);
  slot.busy = 0;
  return copy;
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
