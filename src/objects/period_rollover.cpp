// Moving the period slots of accounts, jobs and job-and-account records to
// a new fiscal calendar: see period_rollover.h.
#include "objects/period_rollover.h"

#include <cstring>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kYearSlots = 13;
constexpr std::int32_t kPeriod13 = 12;
constexpr std::int32_t kFieldJobWhole = 6825;
constexpr std::int32_t kFieldJobAccountWhole = 14700;
constexpr int kAccountPeriods = 48;
constexpr int kAccountBudget = 264;
constexpr int kAccountNextBudget = 368;

double Slot(const std::uint8_t* record, int offset) { return GetField<double>(record, offset); }

void AddRounded(std::uint8_t* record, int offset, double amount) {
  PutField<double>(record, offset, RoundToDecimals(2, Slot(record, offset) + amount));
}

int PeriodOffset(int periods, std::int32_t y, std::int32_t p) { return periods + 8 * (kYearSlots * y + p); }

// With a month change, period 13 of each year joins period 12 in the copy
// of the 26 period slots.
void FoldPeriod13(std::uint8_t* copy) {
  for (std::int32_t y = 0; y < 2; ++y) {
    AddRounded(copy, PeriodOffset(0, y, kPeriod13 - 1), Slot(copy, PeriodOffset(0, y, kPeriod13)));
    PutField<double>(copy, PeriodOffset(0, y, kPeriod13), 0.0);
  }
}

// Each slot of the copy (the 26 period slots alone) goes to its mapped
// place in the record, whose period slots are empty.
void PlaceSlots(std::uint8_t* record, const std::uint8_t* copy, const PeriodArray& array, std::int32_t yearShift,
                std::int32_t monthShift) {
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t p = 0; p <= kPeriod13; ++p) {
      double amount = Slot(copy, PeriodOffset(0, y, p));
      std::int32_t newY = y;
      std::int32_t newP = p;
      MapPeriodSlot(yearShift, monthShift, &newY, &newP);
      if (newY < 0) {
        AddRounded(record, array.older, amount);
      } else if (newY >= 2) {
        AddRounded(record, array.later, amount);
      } else {
        PutField<double>(record, PeriodOffset(array.periods, newY, newP), amount);
      }
    }
  }
}

void ClearPeriods(std::uint8_t* record, int periods) {
  std::memset(record + periods, 0, 8 * 2 * kYearSlots);
}

// Shifts every record of a type found on an index, marking each changed.
template <typename Shift>
void ShiftRecords(std::int16_t recordType, std::int16_t index, std::int32_t size, std::int32_t wholeField,
                  Shift shift) {
  for (std::int32_t id : RecordIdsOnIndex(recordType, index)) {
    std::uint8_t* record = UseRecordAtLeast(recordType, id, size);
    if (record == nullptr) {
      ProgramFailureFlag = 1;
      return;
    }
    shift(record);
    MarkRecordChanged(wholeField, id);
    ReleaseRecord(recordType, id);
  }
}

}  // namespace

std::vector<std::int32_t> RecordIdsOnIndex(std::int16_t recordType, std::int16_t index) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(recordType, index); id > 0; id = NextRecordId(recordType, index)) {
    ids.push_back(id);
  }
  return ids;
}

void MapPeriodSlot(std::int32_t yearShift, std::int32_t monthShift, std::int32_t* yearIndex, std::int32_t* slot) {
  const std::int32_t q = *slot;
  std::int32_t y = *yearIndex + yearShift;
  std::int32_t p = q == kPeriod13 ? q + monthShift - 1 : q + monthShift;
  if (p > 11) {
    ++y;
    p -= 12;
  } else if (p < 0) {
    --y;
    p += 12;
  }
  *yearIndex = y;
  *slot = q == kPeriod13 ? kPeriod13 : p;
}

void ShiftPeriodArray(std::uint8_t* record, const PeriodArray& array, std::int32_t yearShift, std::int32_t monthShift) {
  std::uint8_t copy[8 * 2 * kYearSlots];
  std::memcpy(copy, record + array.periods, sizeof copy);
  ClearPeriods(record, array.periods);
  if (monthShift != 0) FoldPeriod13(copy);
  PlaceSlots(record, copy, array, yearShift, monthShift);
}

void ShiftAccountRecord(std::uint8_t* record, std::int32_t yearShift, std::int32_t monthShift) {
  double nextBudget[kYearSlots];
  std::memcpy(nextBudget, record + kAccountNextBudget, sizeof nextBudget);
  std::memset(record + kAccountBudget, 0, sizeof nextBudget);
  std::memset(record + kAccountNextBudget, 0, sizeof nextBudget);
  ShiftPeriodArray(record,
                   PeriodArray{account::AmountOffset(account::kFieldEarlierYears), kAccountPeriods,
                               account::AmountOffset(account::kFieldLaterYears)},
                   yearShift, monthShift);
  for (std::int32_t p = 0; p < kYearSlots; ++p) {
    std::int32_t y = 1;
    std::int32_t newP = p;
    MapPeriodSlot(yearShift, monthShift, &y, &newP);
    PutField<double>(record, kAccountBudget + 8 * newP, nextBudget[p]);
  }
}

void ShiftAccountHistory(std::int32_t yearShift, std::int32_t monthShift) {
  ShiftRecords(kRecordTypeAccount, account::kIndexByNumber, account::kSize, account::kFieldWhole,
               [&](std::uint8_t* record) { ShiftAccountRecord(record, yearShift, monthShift); });
}

void ShiftJobHistory(std::int32_t yearShift, std::int32_t monthShift) {
  ShiftRecords(kRecordTypeJob, job::kIndexNumber, job::kSize, kFieldJobWhole, [&](std::uint8_t* record) {
    for (int base : job::kBlockBase) {
      ShiftPeriodArray(record, PeriodArray{base, base + 8, base + 8 * 27}, yearShift, monthShift);
    }
  });
  ShiftRecords(kRecordTypeJobAccount, job_account::kIndexJobAccount, job_account::kSize, kFieldJobAccountWhole,
               [&](std::uint8_t* record) {
                 ShiftPeriodArray(record, PeriodArray{job_account::kEarlierYears, job_account::kEarlierYears + 8,
                                                      job_account::kEarlierYears + 8 * 27},
                                  yearShift, monthShift);
               });
}
