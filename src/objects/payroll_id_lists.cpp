// Loading payroll id lists; see payroll_id_lists.h.
#include "objects/payroll_id_lists.h"

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

// The list's records in sequence order.
std::vector<std::int32_t> ListRecords(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId) {
  std::uint8_t prefix[8];
  PutField<std::int16_t>(prefix, 0, ownerType);
  PutField<std::int32_t>(prefix, 2, ownerId);
  PutField<std::int16_t>(prefix, 6, kind);
  std::vector<std::int32_t> records;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollIdList, payroll_id_list::kIndexOwner, prefix, 8, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollIdList, payroll_id_list::kIndexOwner, prefix, 8, kRelationEqual)) {
    records.push_back(id);
  }
  return records;
}

}  // namespace

std::vector<std::int32_t> LoadIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId) {
  std::vector<std::int32_t> ids;
  const std::vector<std::int32_t> records = ListRecords(kind, ownerType, ownerId);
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

void StoreIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId, const std::vector<std::int32_t>& ids) {
  if (ownerId == 0) return;
  const std::vector<std::int32_t> records = ListRecords(kind, ownerType, ownerId);
  const std::size_t needed = (ids.size() + payroll_id_list::kSlots - 1) / payroll_id_list::kSlots;
  for (std::size_t n = 0; n < needed; ++n) {
    std::int32_t id = n < records.size() ? records[n] : 0;
    const bool created = id == 0;
    if (created) NewRecord(kRecordTypePayrollIdList, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollIdList, id, payroll_id_list::kSize);
    if (r == nullptr) return;
    bool changed = created;
    if (created) {
      PutField<std::int32_t>(r, payroll_id_list::kOwner, ownerId);
      PutField<std::int32_t>(r, payroll_id_list::kSequence, static_cast<std::int32_t>(n));
      PutField<std::int16_t>(r, payroll_id_list::kOwnerType, ownerType);
    }
    for (int slot = 0; slot < payroll_id_list::kSlots; ++slot) {
      const std::size_t i = n * payroll_id_list::kSlots + static_cast<std::size_t>(slot);
      const std::int32_t value = i < ids.size() ? ids[i] : 0;
      const int offset = payroll_id_list::kIds + 4 * slot;
      if (GetField<std::int32_t>(r, offset) == value) continue;
      PutField<std::int32_t>(r, offset, value);
      changed = true;
    }
    if (changed) MarkRecordChanged(payroll_id_list::kFieldAny, id);
    ReleaseRecord(kRecordTypePayrollIdList, id);
  }
  for (std::size_t n = needed; n < records.size(); ++n) DeleteRecord(kRecordTypePayrollIdList, records[n]);
}
