// Chunked system records: the per-user data block and the company font list.
#include "data/system_chunks.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_cache.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"

CompanyStringList CompanyFontList;

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr std::int16_t kChunkMarker = 1;
constexpr int kFirstChunkCountOffset = 24;
constexpr int kNamesOffset = 26;
constexpr int kNamesPerChunk = 598;
constexpr int kFirstChunkBlobBytes = 598;
constexpr std::int32_t kMissingChunkError = 1307;
constexpr std::int32_t kMissingRecordError = 1219;

struct ChunkKey {
  std::uint8_t bytes[10] = {};
  ChunkKey(std::int16_t kind, std::int32_t owner, std::int16_t sequence) {
    std::memcpy(bytes, &kind, 2);
    std::memcpy(bytes + 2, &owner, 4);
    std::memcpy(bytes + 6, &kChunkMarker, 2);
    std::memcpy(bytes + 8, &sequence, 2);
  }
};

std::uint8_t* FindChunk(std::int16_t kind, std::int32_t owner, std::int16_t sequence) {
  ChunkKey key(kind, owner, sequence);
  return FindRecord(kRecordTypeSystem, kSystemIndex, key.bytes, 10, kRelationEqual);
}

std::int16_t Read16(const std::uint8_t* record, int offset) {
  std::int16_t value;
  std::memcpy(&value, record + offset, 2);
  return value;
}

// The ids of the owner's chunks of a kind, in sequence order.
std::vector<std::int32_t> ChunkIds(std::int16_t kind, std::int32_t owner) {
  ChunkKey key(kind, owner, 0);
  std::vector<std::int32_t> ids;
  std::int32_t id = FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 6, kRelationEqual);
  while (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
    id = NextMatchingRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 6, kRelationEqual);
  }
  return ids;
}

// Creates chunk `sequence` and gives it used; a chunk that cannot be used is
// an internal error.
std::uint8_t* NewChunk(std::int16_t kind, std::int32_t owner, std::int16_t sequence, std::int32_t* id) {
  NewRecord(kRecordTypeSystem, kind, id);
  std::uint8_t* record = UseRecordOrFail(kRecordTypeSystem, *id);
  if (record == nullptr) return nullptr;
  if (GetRecordSize(record) < kChunkDataOffset + kChunkDataSize) {
    ResizeRecordBody(kRecordTypeSystem, *id, &record, kChunkDataOffset + kChunkDataSize);
  }
  std::memcpy(record + kSystemOwnerOffset, &owner, 4);
  std::memcpy(record + kSystemItemOffset, &sequence, 2);
  std::memcpy(record + kSystemMarkerOffset, &kChunkMarker, 2);
  return record;
}

}  // namespace

void ReadUserBlobEntry(std::int32_t n, std::uint8_t* buffer) {
  if (!IsCompanyFileOpen()) return;
  const std::int32_t offset = kUserBlobEntrySize * n + 2;
  auto chunk = static_cast<std::int16_t>(offset / kChunkDataSize);
  const std::int32_t place = offset % kChunkDataSize;
  std::uint8_t* record = FindChunk(kKindUserBlobChunk, CompanyFile.userId, chunk);
  if (record == nullptr) ReportInternalError(kMissingChunkError, "");
  const std::int32_t first = std::min(kUserBlobEntrySize, kChunkDataSize - place);
  std::memcpy(buffer, record + kChunkDataOffset + place, static_cast<std::size_t>(first));
  ReleaseRecord(kRecordTypeSystem, RecordImageId(record));
  if (first == kUserBlobEntrySize) return;
  record = FindChunk(kKindUserBlobChunk, CompanyFile.userId, static_cast<std::int16_t>(chunk + 1));
  if (record == nullptr) ReportInternalError(kMissingChunkError, "");
  std::memcpy(buffer + first, record + kChunkDataOffset, static_cast<std::size_t>(kUserBlobEntrySize - first));
  ReleaseRecord(kRecordTypeSystem, RecordImageId(record));
}

UserBlob LoadUserBlob(std::int32_t userId) {
  UserBlob block;
  if (!IsCompanyFileOpen()) return block;
  std::uint8_t* record = FindChunk(kKindUserBlobChunk, userId, 0);
  if (record == nullptr) return block;
  const std::int16_t count = std::max<std::int16_t>(0, Read16(record, kFirstChunkCountOffset));
  const std::size_t size = static_cast<std::size_t>(count) * kUserBlobEntrySize;
  std::size_t take = std::min<std::size_t>(size, kFirstChunkBlobBytes);
  block.insert(block.end(), record + kNamesOffset, record + kNamesOffset + take);
  ReleaseRecord(kRecordTypeSystem, RecordImageId(record));
  for (std::int16_t sequence = 1; block.size() < size; ++sequence) {
    record = FindChunk(kKindUserBlobChunk, userId, sequence);
    if (record == nullptr) break;
    take = std::min<std::size_t>(size - block.size(), kChunkDataSize);
    block.insert(block.end(), record + kChunkDataOffset, record + kChunkDataOffset + take);
    ReleaseRecord(kRecordTypeSystem, RecordImageId(record));
  }
  return block;
}

UserBlob LoadCurrentUserBlob() { return LoadUserBlob(CompanyFile.userId); }

void SaveUserBlob(const UserBlob& block, std::int32_t userId) {
  if (!IsCompanyFileOpen()) return;
  for (std::int32_t id : ChunkIds(kKindUserBlobChunk, userId)) DeleteRecord(kRecordTypeSystem, id);
  const auto count = static_cast<std::int16_t>(block.size() / kUserBlobEntrySize);
  std::size_t at = 0;
  std::int16_t sequence = 0;
  do {
    std::int32_t id = 0;
    std::uint8_t* record = NewChunk(kKindUserBlobChunk, userId, sequence, &id);
    std::size_t take = 0;
    if (sequence == 0) {
      std::memcpy(record + kFirstChunkCountOffset, &count, 2);
      take = std::min<std::size_t>(block.size() - at, kFirstChunkBlobBytes);
      std::memcpy(record + kNamesOffset, block.data() + at, take);
    } else {
      take = std::min<std::size_t>(block.size() - at, kChunkDataSize);
      std::memcpy(record + kChunkDataOffset, block.data() + at, take);
    }
    at += take;
    MarkRecordChanged(kFieldUserBlob, id);
    ReleaseRecord(kRecordTypeSystem, id);
    ++sequence;
  } while (at < block.size());
  if (userId != 0) {
    ChunkKey key(kKindUserExtra, userId, 0);
    std::int32_t extra = FindRecordId(kRecordTypeSystem, kSystemIndex, key.bytes, 8, kRelationEqual);
    if (extra != 0) NotifyFieldChanged(kFieldUserExtra, extra);
  }
}

void SaveCurrentUserBlob(const UserBlob& block) { SaveUserBlob(block, CompanyFile.userId); }

void LoadCompanyStringList(CompanyStringList* list) {
  if (!IsCompanyFileOpen()) return;
  list->clear();
  std::uint8_t* record = FindChunk(kKindCompanyFontChunk, 0, 0);
  if (record == nullptr) return;
  const std::int16_t count = Read16(record, kFirstChunkCountOffset);
  std::string pending;
  std::int16_t sequence = 0;
  while (record != nullptr) {
    const std::int32_t end = std::min(kNamesOffset + kNamesPerChunk, GetRecordSize(record));
    for (std::int32_t at = kNamesOffset; at < end && static_cast<std::int16_t>(list->size()) < count; ++at) {
      if (record[at] == 0) {
        list->push_back(pending);
        pending.clear();
      } else {
        pending.push_back(static_cast<char>(record[at]));
      }
    }
    ReleaseRecord(kRecordTypeSystem, RecordImageId(record));
    if (static_cast<std::int16_t>(list->size()) >= count) break;
    record = FindChunk(kKindCompanyFontChunk, 0, ++sequence);
  }
}

void SaveCompanyStringList(const CompanyStringList& list) {
  if (!IsCompanyFileOpen()) return;
  const bool cacheMode = IsRecordCacheMode();
  SetRecordCacheMode(false);
  std::vector<std::int32_t> chunks = ChunkIds(kKindCompanyFontChunk, 0);
  std::int32_t firstId = 0;
  for (std::int32_t id : chunks) {
    std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
    if (record == nullptr) continue;
    const bool first = Read16(record, kSystemItemOffset) == 0 && firstId == 0;
    ReleaseRecord(kRecordTypeSystem, id);
    if (first) {
      firstId = id;
    } else {
      DeleteRecord(kRecordTypeSystem, id);
    }
  }
  std::string names;
  for (const std::string& name : list) names.append(name.c_str(), std::strlen(name.c_str()) + 1);
  const auto count = static_cast<std::int16_t>(list.size());
  std::size_t at = 0;
  std::int16_t sequence = 0;
  do {
    std::int32_t id = firstId;
    std::uint8_t* record = nullptr;
    if (sequence == 0 && firstId != 0) {
      record = UseRecordOrFail(kRecordTypeSystem, id);
      if (record == nullptr) ReportInternalError(kMissingRecordError, "");
    } else {
      record = NewChunk(kKindCompanyFontChunk, 0, sequence, &id);
    }
    if (sequence == 0) std::memcpy(record + kFirstChunkCountOffset, &count, 2);
    std::memset(record + kNamesOffset, 0, kNamesPerChunk);
    const std::size_t take = std::min<std::size_t>(names.size() - at, kNamesPerChunk);
    std::memcpy(record + kNamesOffset, names.data() + at, take);
    at += take;
    MarkRecordChanged(kFieldUserBlob, id);
    ReleaseRecord(kRecordTypeSystem, id);
    ++sequence;
  } while (at < names.size());
  SetRecordCacheMode(cacheMode);
}
