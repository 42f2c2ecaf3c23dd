// Payment-terms records (record type 29, kind 56) are shared by content:
// terms are never edited in place; the record holding the wanted content is
// found (index 2 keys the type, balance-due value, discount value and the
// two percentages) or made, and the side's default in the company record
// points at it. A default moved away from a record that nothing else uses
// deletes that record.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeTerms = 29;
constexpr std::int16_t kTermsKind = 56;

struct PaymentTerms {
  double lateCharge;     // monthly charge for late payment, per cent
  double discount;       // discount for early payment, per cent
  std::int16_t type;     // 0-based item of string list 1762
  std::int16_t discountDays;
  std::int16_t balanceDueDays;
};

// Whether the terms type counts in days of the month (types 3 and 5).
bool IsDayOfMonthTermsType(std::int16_t type);
// The terms after the type changes: types 0 and 1 carry no days and no
// percentages; a change between a day-of-month type and a days type starts
// the discount at 0 and the balance due at 30 (day of month) or 0.
PaymentTerms ChangeTermsType(const PaymentTerms& terms, std::int16_t newType);

// The side's (0 sales, 1 purchases) default terms record; 0 for none.
std::int32_t GetSalesPurchasesDefaultValue(std::int16_t side);
bool ReadTermsRecord(std::int32_t id, PaymentTerms* terms);
bool IsDayOfMonthTerms(std::int16_t side);
// Whether the terms record is a default of either side or used by a card,
// a sale or purchase, or a recurring transaction.
bool IsTermsRecordInUse(std::int32_t id);
// Inside an update: the record holding these terms, made when none does;
// 0 on failure.
std::int32_t FindOrCreateTermsRecord(const PaymentTerms& terms);
// Inside an update: points the side's default at the record, deleting the
// previous one when nothing uses it any more.
void SetSalesPurchasesDefaultValue(std::int16_t side, std::int32_t id);
// Inside an update: stores the terms as the side's default.
bool StoreDefaultTerms(std::int16_t side, const PaymentTerms& terms);
