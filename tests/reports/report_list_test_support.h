// What the report list tests share: a record made and filled in one call,
// a list built afresh and read as its ids, a day of the tests' year and a
// record's fiscal year and period of a date.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace reportlisttest {

using Ids = std::vector<std::int32_t>;

inline std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                         const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

inline Ids Built(std::int16_t n) {
  FreeRecordList(n);
  BuildRecordList(n);
  const std::int32_t* block = RecordListBlock(n);
  return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
}

inline DayNumber Day(unsigned month, unsigned day) {
  return DayNumberOf(2025, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
}

// Writes the fiscal year index and period of the date at the two offsets.
inline void PutPeriod(std::uint8_t* r, DayNumber date, int yearAt, int periodAt) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(date, false, &year, &period);
  PutField<std::int16_t>(r, yearAt, static_cast<std::int16_t>(year));
  PutField<std::int16_t>(r, periodAt, period);
}

}  // namespace reportlisttest
