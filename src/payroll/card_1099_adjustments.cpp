// A card's typed 1099 amounts; see card_1099_adjustments.h.
#include "payroll/card_1099_adjustments.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/card_1099_marks.h"
#include "payroll/payroll_year_records.h"

namespace {

constexpr int kAmounts = 24;
constexpr int kAmountCount = 17;
constexpr int kRecordEnd = kAmounts + 8 * kAmountCount;
constexpr std::int32_t kFieldFirstAmount = 6418;
constexpr std::int32_t kLastSlot = 19;
constexpr std::int32_t kFirstTextSlot = 14;
constexpr std::int32_t kLastTextSlot = 15;
constexpr std::int32_t kSharedSlotShift = 5;  // slots 18 and 19 use amounts 13 and 14

double Cents(double x) { return RoundToDecimals(2, x); }

// The amount index of a slot that holds an amount; -1 for another slot.
int AmountIndexOf(std::int32_t slot) {
  if (slot < 1 || slot > kLastSlot || (slot >= kFirstTextSlot && slot <= kLastTextSlot)) return -1;
  return slot >= 18 ? slot - kSharedSlotShift : slot - 1;
}

}  // namespace

bool Card1099_StoreTypedAmount(std::int32_t card, std::int32_t slot, double typed) {
  const int index = AmountIndexOf(slot);
  if (index < 0 || card <= 0) return false;
  const double current = Card_1099Amount(card, slot);
  if (Cents(typed) == Cents(current) || !BeginUpdate()) return false;
  const std::int32_t record = Employee_GetPayrollRecord(card);
  std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r != nullptr) {
    const int at = kAmounts + 8 * index;
    PutField<double>(r, at, Cents(GetField<double>(r, at) + Cents(typed - current)));
    ReleaseRecord(card_year_record::kRecordType, record);
    MarkRecordChanged(kFieldFirstAmount + index, record);
  }
  EndUpdate();
  return r != nullptr;
}

double Card1099_Adjustment(std::int32_t card, std::int32_t slot) {
  const int index = AmountIndexOf(slot);
  const std::int32_t record = index >= 0 ? Card_1099RecordId(card) : 0;
  const std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r == nullptr) return 0.0;
  const double adjustment = GetField<double>(r, kAmounts + 8 * index);
  ReleaseRecord(card_year_record::kRecordType, record);
  return adjustment;
}

void Card1099_ClearAdjustments(std::int32_t card) {
  const std::int32_t record = Card_1099RecordId(card);
  if (record == 0 || !BeginUpdate()) return;
  std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r != nullptr) {
    for (int index = 0; index < kAmountCount; ++index) PutField<double>(r, kAmounts + 8 * index, 0.0);
    ReleaseRecord(card_year_record::kRecordType, record);
    MarkRecordChanged(card_year_record::kFieldWhole, record);
  }
  EndUpdate();
}
