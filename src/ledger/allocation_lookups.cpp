// Look-ups of allocations by their owner record (see allocation_lookups.h).
#include "ledger/allocation_lookups.h"

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kOwnerPrefixLength = 6;
constexpr std::int16_t kTargetPrefixLength = 10;

std::uint8_t* Walk(std::int16_t kind, std::int32_t ownerId, bool first, std::int32_t targetId) {
  std::uint8_t prefix[kTargetPrefixLength];
  PutField<std::int16_t>(prefix, 0, kind);
  PutField<std::int32_t>(prefix, 2, ownerId);
  PutField<std::int32_t>(prefix, 6, targetId);
  const std::int16_t length = targetId != 0 ? kTargetPrefixLength : kOwnerPrefixLength;
  return first ? FindRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, length, kRelationEqual)
               : NextMatchingRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, length, kRelationEqual);
}

std::int32_t WalkId(std::int16_t kind, std::int32_t ownerId, bool first, std::int32_t targetId) {
  std::uint8_t* r = Walk(kind, ownerId, first, targetId);
  if (r == nullptr) return 0;
  const std::int32_t id = RecordImageId(r);
  ReleaseRecord(kRecordTypeAllocation, id);
  return id;
}

}  // namespace

std::int32_t FindJobAllocationId(std::int32_t ownerId, bool first, std::int32_t jobId) {
  return WalkId(kKindJobAllocation, ownerId, first, jobId);
}

std::int32_t FindCategoryAllocationId(std::int32_t ownerId, bool first, std::int32_t categoryId) {
  return WalkId(kKindCategoryAllocation, ownerId, first, categoryId);
}

std::uint8_t* FindAllocationRecord(std::int32_t ownerId, bool first, std::int32_t jobId) {
  return Walk(kKindJobAllocation, ownerId, first, jobId);
}

std::uint8_t* FindCategoryAllocationRecord(std::int32_t ownerId, bool first, std::int32_t categoryId) {
  return Walk(kKindCategoryAllocation, ownerId, first, categoryId);
}

std::int32_t FirstCategoryOfRecord(std::int32_t ownerId) {
  std::uint8_t* r = Walk(kKindCategoryAllocation, ownerId, true, 0);
  if (r == nullptr) return 0;
  const std::int32_t category = GetField<std::int32_t>(r, allocation::kTarget);
  ReleaseRecord(kRecordTypeAllocation, RecordImageId(r));
  return category;
}
