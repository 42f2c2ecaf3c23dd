// Loading payroll id lists; see payroll_id_lists.h.
#include "objects/payroll_id_lists.h"

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

std::vector<std::int32_t> LoadIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[8];
  PutField<std::int16_t>(prefix, 0, ownerType);
  PutField<std::int32_t>(prefix, 2, ownerId);
  PutField<std::int16_t>(prefix, 6, kind);
  std::vector<std::int32_t> records;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollIdList, payroll_id_list::kIndexOwner, prefix, 8, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollIdList, payroll_id_list::kIndexOwner, prefix, 8, kRelationEqual)) {
    records.push_back(id);
  }
  for (std::int32_t id : records) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollIdList, id, payroll_id_list::kSize);
    if (r == nullptr) continue;
    for (int slot = 0; slot < payroll_id_list::kSlots; ++slot) {
      const auto value = GetField<std::int32_t>(r, payroll_id_list::kIds + 4 * slot);
      if (value != 0) ids.push_back(value);
    }
    ReleaseRecord(kRecordTypePayrollIdList, id);
  }
  return ids;
}
