// What the slip import fuzz targets share: a check of every slip record of
// one kind (activity slips or timesheet entries) after an import.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "timebilling/activity_slip_record.h"

namespace fuzzslips {

// Runs check on every record of the kind that is whole; answers how many
// records of the kind there are.
inline std::size_t CheckSlipsOfKind(std::int16_t kind, void (*check)(const std::uint8_t* slip)) {
  std::size_t count = 0;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  std::uint8_t* r = FindRecord(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, prefix, 2, kRelationEqual);
  while (r != nullptr) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= activity_slip::kSize) check(r);
    ++count;
    ReleaseRecord(kRecordTypeActivitySlip, id);
    r = NextMatchingRecord(kRecordTypeActivitySlip, activity_slip::kIndexKindEmployee, prefix, 2, kRelationEqual);
  }
  return count;
}

}  // namespace fuzzslips
