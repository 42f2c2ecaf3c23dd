// The 1099 amounts of a card; see card_1099_amounts.h.
#include "payroll/card_1099_amounts.h"

#include "data/record_access.h"
#include "objects/record_fields.h"
#include "payroll/payroll_year_records.h"

namespace {

constexpr int kCardSlot = 318;
constexpr int kCardTracked = 320;
constexpr int kCardEnd = card_year_record::kCardLink + 4;
constexpr int kAmounts = 24;
constexpr int kAmountCount = 17;
constexpr int kRecordEnd = kAmounts + 8 * kAmountCount;
constexpr std::int32_t kLastSlot = 19;

int AmountSlotOf(std::int32_t slot) {
  if (slot == 18) return 13;
  if (slot == 19) return 14;
  return slot - 1;
}

}  // namespace

double Card_1099Amount(std::int32_t card, std::int32_t slot) {
  if (slot < 1 || slot > kLastSlot || card <= 0) return 0.0;
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, kCardEnd);
  if (c == nullptr) return 0.0;
  double amount = GetField<std::int16_t>(c, kCardSlot) == slot ? GetField<double>(c, kCardTracked) : 0.0;
  const std::int32_t record = GetField<std::int32_t>(c, card_year_record::kCardLink);
  ReleaseRecord(kRecordTypeCard, card);
  const std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r == nullptr) return amount;
  amount += GetField<double>(r, kAmounts + 8 * AmountSlotOf(slot));
  ReleaseRecord(card_year_record::kRecordType, record);
  return amount;
}
