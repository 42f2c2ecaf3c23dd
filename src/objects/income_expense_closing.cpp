// Closing the income and expense accounts: see income_expense_closing.h.
#include "objects/income_expense_closing.h"

#include <cstdint>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kFirstIncomeClassification = 3;
constexpr int kLastYearPeriods = 13;

// Opening value, older history and the 13 periods of last year.
double BroughtForward(const std::uint8_t* record) {
  double total = GetField<double>(record, account::AmountOffset(account::kFieldOpeningBrought));
  total += GetField<double>(record, account::AmountOffset(account::kFieldEarlierYears));
  for (int p = 0; p < kLastYearPeriods; ++p) {
    total += GetField<double>(record, account::AmountOffset(account::kFieldLastYearFirst + p));
  }
  return total;
}

void CloseAccount(std::uint8_t* record, std::int32_t id) {
  const double brought = BroughtForward(record);
  if (brought == 0.0) return;
  const int opening = account::AmountOffset(account::kFieldOpeningBrought);
  PutField<double>(record, opening, RoundToDecimals(2, GetField<double>(record, opening) - brought));
  PutField<double>(record, account::kBalance, RoundToDecimals(2, GetField<double>(record, account::kBalance) - brought));
  MarkRecordChanged(account::kFieldWhole, id);
}

}  // namespace

void CloseIncomeExpenseAccounts() {
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeAccount, account::kIndexByNumber)) {
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) {
      ProgramFailureFlag = 1;
      return;
    }
    if (GetField<std::int16_t>(record, account::kClassification) >= kFirstIncomeClassification) CloseAccount(record, id);
    ReleaseRecord(kRecordTypeAccount, id);
  }
}
