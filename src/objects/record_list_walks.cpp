// Key, subtree and job-tree walks that fill record lists
// (record_list_walks.h).
#include "objects/record_list_walks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/document_snapshot.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/report_fields.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

namespace {

constexpr std::int32_t kLevelDescriptorKind = 4;  // a 16-bit value
constexpr std::int16_t kJobParentIndex = 5;

std::int16_t Read16(const std::uint8_t* record, int offset) {
  std::int16_t value;
  std::memcpy(&value, record + offset, 2);
  return value;
}

void AppendKeysOnly(std::int16_t n, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                    std::int16_t length, bool forwards) {
  std::int32_t id = forwards ? GetRecordRefByKey(type, index, prefix, length, kRelationEqual)
                             : FindLastKeyRecordId(type, index, prefix, length, kRelationEqual);
  while (id != 0) {
    AppendToRecordList(n, id);
    id = forwards ? NextKeyRecordId(type, index, prefix, length, kRelationEqual)
                  : PrevKeyRecordId(type, index, prefix, length, kRelationEqual);
  }
}

// Walks the records under the prefix; the record is released before the
// next is read.
void AppendRecordsThatPass(std::int16_t n, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                           std::int16_t length, bool forwards, bool restrictions, std::int32_t test) {
  std::uint8_t* record = forwards ? FindRecord(type, index, prefix, length, kRelationEqual)
                                  : FindLastRecord(type, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool passes = RecordMatchesCriteria(id) && !(restrictions && IsRecordOfRestrictedKind(type, record)) &&
                        PassesListSpecificTest(record, test);
    ReleaseRecord(type, id);
    if (passes) AppendToRecordList(n, id);
    record = forwards ? NextMatchingRecord(type, index, prefix, length, kRelationEqual)
                      : PrevMatchingRecord(type, index, prefix, length, kRelationEqual);
  }
}

std::int16_t LevelOf(const std::uint8_t* record, std::int32_t id) {
  std::uint8_t value[kReportValueSize];
  ReadDescriptorField(record, id, 0, value);
  std::int16_t level;
  std::memcpy(&level, value, 2);
  return level;
}

struct JobTreeWalk {
  std::int16_t n;
  bool headersOnly;
  bool activeOnly;
  JobTest extraTest;
  std::vector<std::int32_t> path;  // the headers being descended, against a chain that loops
};

void AppendJobsUnder(JobTreeWalk& walk, std::int32_t parent) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &parent, 4);
  walk.path.push_back(parent);
  std::uint8_t* record = FindRecord(kRecordTypeJob, kJobParentIndex, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool header = Read16(record, job::kHeader) != 0;
    const bool inactive = Read16(record, job::kInactive) != 0;
    ReleaseRecord(kRecordTypeJob, id);
    const bool qualifies = (!walk.headersOnly || header) && (!walk.activeOnly || !inactive) &&
                           (walk.extraTest == nullptr || walk.extraTest(id));
    if (qualifies) AppendToRecordList(walk.n, id);
    if (header && std::find(walk.path.begin(), walk.path.end(), id) == walk.path.end()) {
      std::int32_t position = 0;
      GetCurrentPosition(kRecordTypeJob, kJobParentIndex, &position);
      AppendJobsUnder(walk, id);
      SetCurrentPosition(kRecordTypeJob, kJobParentIndex, position);
    }
    record = NextMatchingRecord(kRecordTypeJob, kJobParentIndex, prefix, 4, kRelationEqual);
  }
  walk.path.pop_back();
}

}  // namespace

bool PassesListSpecificTest(const std::uint8_t* record, std::int32_t test) {
  if (test != kLinkedItemFlagTest) return true;
  if (GetRecordSize(record) < sale_line::kItem + 4) return false;
  return Item_GetFlagAt120(GetField<std::int32_t>(record, sale_line::kItem)) != 0;
}

void AppendRecordsByKey(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                        std::int16_t prefixLength, bool forwards, bool honourRestrictions) {
  const bool restrictions = honourRestrictions && HasRestrictedKinds(recordType);
  if (CriteriaCount() == 0 && !restrictions && KeyIdOffset(recordType, index) >= 0) {
    AppendKeysOnly(n, recordType, index, prefix, prefixLength, forwards);
    return;
  }
  AppendRecordsThatPass(n, recordType, index, prefix, prefixLength, forwards, restrictions, 0);
}

void AppendRecordsByKeyIf(std::int16_t n, std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                          std::int16_t prefixLength, bool forwards, bool honourRestrictions, std::int32_t test) {
  const bool restrictions = honourRestrictions && HasRestrictedKinds(recordType);
  AppendRecordsThatPass(n, recordType, index, prefix, prefixLength, forwards, restrictions, test);
}

void AppendRecordsFromIndex(std::int16_t n, std::int16_t levelOffset, std::int16_t recordType, std::int16_t index,
                            std::int32_t startId) {
  SetFieldDescriptor(0, recordType, -1, levelOffset, 0, kLevelDescriptorKind);
  std::uint8_t* record = FindRecordInIndex(recordType, index, startId);
  if (record == nullptr) return;
  const std::int16_t reference = LevelOf(record, startId);
  ReleaseRecord(recordType, startId);
  if (RecordMatchesCriteria(startId)) AppendToRecordList(n, startId);
  for (record = NextRecord(recordType, index); record != nullptr; record = NextRecord(recordType, index)) {
    const std::int32_t id = RecordImageId(record);
    const bool deeper = LevelOf(record, id) > reference;
    ReleaseRecord(recordType, id);
    if (!deeper) break;
    if (RecordMatchesCriteria(id)) AppendToRecordList(n, id);
  }
}

void AppendJobTree(std::int16_t n, std::int32_t parentJob, bool headersOnly, bool activeOnly, JobTest extraTest) {
  JobTreeWalk walk{n, headersOnly, activeOnly, extraTest, {}};
  AppendJobsUnder(walk, parentJob);
}
