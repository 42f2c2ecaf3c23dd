#include "data/record_cache.h"

#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "core/placed_handles.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"
#include "data/record_layout.h"

RecordCacheSlot RecordCaches[48];

namespace {

bool recordCacheMode = false;

// A type's entry indexes by record id: open addressing over a power-of-two
// table of places, each an id and its entry index (-1 for a free place),
// at most half full; a removal moves the places after it back, so that no
// search stops short of an id it should find.
struct IdIndex {
  std::vector<std::pair<std::int32_t, std::int32_t>> places;
  std::int32_t used = 0;
  int shift = 32;
};

constexpr std::int32_t kFreePlace = -1;

std::size_t HomePlace(const IdIndex& ids, std::int32_t id) {
  return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 2654435761u) >> ids.shift) & (ids.places.size() - 1);
}

// The place holding the id, or the free place where the search ended.
std::size_t PlaceOf(const IdIndex& ids, std::int32_t id) {
  std::size_t at = HomePlace(ids, id);
  while (ids.places[at].second != kFreePlace && ids.places[at].first != id) at = (at + 1) & (ids.places.size() - 1);
  return at;
}

void SetIndex(IdIndex& ids, std::int32_t id, std::int32_t index);

void GrowIndex(IdIndex& ids) {
  std::vector<std::pair<std::int32_t, std::int32_t>> old = std::move(ids.places);
  const std::size_t size = old.empty() ? 256 : old.size() * 2;
  ids.places.assign(size, {0, kFreePlace});
  ids.shift = 32;
  for (std::size_t n = size; n > 1; n /= 2) --ids.shift;
  ids.used = 0;
  for (const auto& [id, index] : old) {
    if (index != kFreePlace) SetIndex(ids, id, index);
  }
}

void SetIndex(IdIndex& ids, std::int32_t id, std::int32_t index) {
  if (static_cast<std::size_t>(ids.used + 1) * 2 > ids.places.size()) GrowIndex(ids);
  std::pair<std::int32_t, std::int32_t>& place = ids.places[PlaceOf(ids, id)];
  if (place.second == kFreePlace) ++ids.used;
  place = {id, index};
}

std::int32_t FindIndex(const IdIndex& ids, std::int32_t id) {
  return ids.places.empty() ? kFreePlace : ids.places[PlaceOf(ids, id)].second;
}

void EraseIndex(IdIndex& ids, std::int32_t id) {
  if (ids.places.empty()) return;
  const std::size_t mask = ids.places.size() - 1;
  std::size_t hole = PlaceOf(ids, id);
  if (ids.places[hole].second == kFreePlace) return;
  ids.places[hole].second = kFreePlace;
  --ids.used;
  for (std::size_t at = (hole + 1) & mask; ids.places[at].second != kFreePlace; at = (at + 1) & mask) {
    // A place whose home lies cyclically after the hole and up to it stays.
    const std::size_t home = HomePlace(ids, ids.places[at].first);
    const bool stays = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (stays) continue;
    ids.places[hole] = ids.places[at];
    ids.places[at].second = kFreePlace;
    hole = at;
  }
}

// Each type's entry index by record id, and the index found last.
IdIndex entryIndexes[48];
std::int32_t lastFound[48];

std::int16_t TypeOfSlot(const RecordCacheSlot& slot) { return static_cast<std::int16_t>(&slot - RecordCaches); }

// Each type's copies are placed one after another in chunks of this many
// bytes, which the type holds until its cache is emptied: a copy costs no
// allocation of its own. A record that would take more than a quarter of a
// chunk gets a handle of its own.
constexpr std::int32_t kCopyChunkBytes = 256 * 1024;

struct CopyChunks {
  std::vector<void*> chunks;
  std::int32_t used = kCopyChunkBytes;  // in the last chunk
};
CopyChunks copyChunks[48];

std::uint8_t* NewCopy(RecordCacheSlot& slot, const std::uint8_t* record, std::int32_t length) {
  const std::int32_t room = PlacedHandleRoom(length);
  void* copy = nullptr;
  if (room > kCopyChunkBytes / 4) {
    NewHandleFromBytes(record, length, &copy);
    return static_cast<std::uint8_t*>(copy);
  }
  CopyChunks& pool = copyChunks[TypeOfSlot(slot)];
  if (pool.used + room > kCopyChunkBytes) {
    pool.chunks.push_back(NewHandle(kCopyChunkBytes));
    pool.used = 0;
  }
  copy = PlaceHandle(static_cast<std::uint8_t*>(pool.chunks.back()) + pool.used, length);
  MoveBytes(record, copy, length);
  pool.used += room;
  return static_cast<std::uint8_t*>(copy);
}

bool IsPlacedCopy(const RecordCacheSlot& slot, const std::uint8_t* copy) {
  for (const void* chunk : copyChunks[TypeOfSlot(slot)].chunks) {
    const auto* start = static_cast<const std::uint8_t*>(chunk);
    if (copy >= start && copy < start + kCopyChunkBytes) return true;
  }
  return false;
}

void FreeCopyChunks(RecordCacheSlot& slot) {
  CopyChunks& pool = copyChunks[TypeOfSlot(slot)];
  for (void* chunk : pool.chunks) DisposeHandle(chunk);
  pool = CopyChunks{};
}

// The last entry takes the removed one's place.
void RemoveEntry(RecordCacheSlot& slot, std::int32_t index) {
  IdIndex& ids = entryIndexes[TypeOfSlot(slot)];
  DisposeHandle(slot.entries[index].copy);
  EraseIndex(ids, slot.entries[index].id);
  --slot.count;
  if (index != slot.count) {
    slot.entries[index] = slot.entries[slot.count];
    SetIndex(ids, slot.entries[index].id, index);
  }
}

void AppendEntry(RecordCacheSlot& slot, const RecordCacheEntry& entry) {
  if (slot.count == slot.capacity) {
    // Doubling keeps the copying of a growing table linear in its entries.
    slot.capacity = slot.capacity < kRecordCacheGrowth ? kRecordCacheGrowth : slot.capacity * 2;
    SetHandleSize(&slot.entries, static_cast<std::int32_t>(sizeof(RecordCacheEntry)) * slot.capacity);
  }
  SetIndex(entryIndexes[TypeOfSlot(slot)], entry.id, slot.count);
  slot.entries[slot.count] = entry;
  ++slot.count;
}

void FreeSlot(RecordCacheSlot& slot) {
  for (std::int32_t i = 0; i < slot.count; ++i) DisposeHandle(slot.entries[i].copy);
  DisposeAndClear(&slot.entries);
  FreeCopyChunks(slot);
  entryIndexes[TypeOfSlot(slot)] = IdIndex{};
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
  const std::int32_t found = FindIndex(entryIndexes[recordType], id);
  *index = found != kFreePlace ? found : slot.count;
  if (found != kFreePlace) last = found;
  return found != kFreePlace;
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
    copy = NewCopy(slot, engineRecord, length);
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
  // A purge the copy's memory may call leaves this cache's entries in place.
  slot.busy = 1;
  std::uint8_t* copy = NewCopy(slot, record, length);
  if (found) {
    slot.entries[index].copy = copy;
  } else {
    AppendEntry(slot, {RecordImageId(record), copy, 0});
  }
  slot.busy = 0;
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
      FreeCopyChunks(slot);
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
      // A placed copy's memory goes only with its cache's chunks.
      if (entry.useCount != 0 || entry.copy == nullptr || IsPlacedCopy(slot, entry.copy)) continue;
      DisposeAndClear(&entry.copy);
      freed = true;
    }
  }
  return freed;
}
