// The slip list's rows; see slip_list_rows.h.
#include "timebilling/slip_list_rows.h"

#include <cstring>

#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"

SlipListRow SlipRowOf(std::int32_t slip) {
  SlipListRow row;
  const std::uint8_t* r = slip != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize) : nullptr;
  if (r == nullptr) return row;
  row.slip = slip;
  row.date = GetField<DayNumber>(r, activity_slip::kDate);
  row.customer = GetField<std::int32_t>(r, activity_slip::kCard);
  row.activity = GetField<std::int32_t>(r, activity_slip::kActivity);
  row.job = GetField<std::int32_t>(r, activity_slip::kJob);
  row.units = GetField<double>(r, activity_slip::kUnits);
  row.rate = GetField<double>(r, activity_slip::kRate);
  const std::int32_t notes = GetField<std::int32_t>(r, activity_slip::kNotes);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  if (notes != 0) row.notes = GetType2Text(1, notes).c_str();
  return row;
}

std::vector<SlipListRow> LoadEmployeeSlipRows(std::int32_t employee) {
  std::vector<std::int32_t> slips;
  std::uint8_t prefix[6];
  const std::int16_t kind = activity_slip::kKindSlip;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &employee, 4);
  std::int32_t id = employee != 0 ? FindRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, prefix,
                                                 sizeof prefix, kRelationGreaterOrEqual)
                                  : 0;
  while (id != 0) {
    const std::uint8_t* slip = UseRecord(kRecordTypeActivitySlip, id);
    if (slip == nullptr) break;
    const bool mine = GetField<std::int16_t>(slip, kRecordKindOffset) == activity_slip::kKindSlip &&
                      GetField<std::int32_t>(slip, activity_slip::kEmployee) == employee;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    if (!mine) break;
    slips.push_back(id);
    id = NextRecordId(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee);
  }
  std::vector<SlipListRow> rows;
  for (const std::int32_t slip : slips) rows.push_back(SlipRowOf(slip));
  rows.emplace_back();
  return rows;
}
