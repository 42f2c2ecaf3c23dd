// The account record's rules and small routines (see account_routines.h).
#include "ledger/account_routines.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"

namespace {

constexpr std::int16_t kAccountNumberList = 380;
constexpr std::int16_t kNineCharCodeItem = 96;
constexpr int kAncestorLimit = 16;

// Classification -> default type without and with the bank flag.
constexpr std::int16_t kDefaultTypes[kClassificationCount][2] = {
    {5, 1}, {10, 6}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {0, 0}, {15, 15}, {16, 16}};

double AmountOf(const std::uint8_t* record, std::int32_t fieldId) {
  return GetField<double>(record, account::AmountOffset(fieldId));
}

}  // namespace

bool IsValidClassification(std::int16_t classification) {
  return classification >= 0 && classification < kClassificationCount && classification != kUnusedClassification;
}

std::int16_t DefaultAccountType(std::int16_t classification, bool bank) {
  if (!IsValidClassification(classification)) return 0;
  return kDefaultTypes[classification][bank ? 1 : 0];
}

std::int16_t ClassificationOfType(std::int16_t type) {
  if (type >= 1 && type <= 5) return 0;
  if (type >= 6 && type <= 10) return 1;
  if (type >= 11 && type <= 14) return static_cast<std::int16_t>(type - 9);
  if (type == 15 || type == 16) return static_cast<std::int16_t>(type - 8);
  return -1;
}

bool IsBankOrCardType(std::int16_t type) { return type == 1 || type == 6; }

bool IsCreditNormalClassification(std::int16_t classification) {
  return classification == 1 || classification == 2 || classification == 3 || classification == 7;
}

std::int16_t DefaultCashFlowClassification(std::int16_t classification, std::int16_t type) {
  if (classification == 0 && type == 4) return 1;
  if (classification == 2 || (classification == 1 && type == 9)) return 2;
  return 0;
}

bool Account_HasCashFlowClassification(bool header, std::int16_t classification, std::int16_t type,
                                       std::int32_t account) {
  if (header || classification < 0 || classification > 2 || type == 1) return false;
  return account == 0 || account != GetLinkedAccount(0, 0);
}

bool IsValidHeaderLevel(std::int16_t level) { return level == 2 || level == 3; }
bool IsValidDetailLevel(std::int16_t level) { return level >= 2 && level <= 4; }
bool IsValidLevel(std::int16_t level, bool header) {
  return header ? IsValidHeaderLevel(level) : IsValidDetailLevel(level);
}

std::int16_t TrailingZeroDigits(std::int32_t number) {
  std::int16_t zeros = 0;
  for (std::int32_t n = number; zeros < 4 && n % 10 == 0; n /= 10) ++zeros;
  return zeros;
}

sys::CString GetAccountTypeText(bool header, std::int16_t classification, std::int16_t type) {
  if (header) return GetIndString(kClassificationNames, classification + 1);
  if (classification == 0) return GetIndString(kAssetTypeNames, type);
  if (classification == 1) return GetIndString(kLiabilityTypeNames, type - 5);
  return GetIndString(kAccountTypeNames, type);
}

std::int16_t ParseAccountTypeText(bool header, const char* text) {
  if (header) {
    for (std::int16_t item = 1; item <= kClassificationCount; ++item) {
      if (item == kUnusedClassification + 1) continue;
      if (EqualStrings(text, GetIndString(kClassificationNames, item), false)) {
        return DefaultAccountType(static_cast<std::int16_t>(item - 1), false);
      }
    }
    return 0;
  }
  for (std::int16_t type = 1; type <= 16; ++type) {
    if (EqualStrings(text, GetIndString(kAccountTypeNames, type), false)) return type;
  }
  return 0;
}

bool IsAccountNumberTaken(std::int32_t number, std::int16_t classification) {
  return LookupChartAccount(kAccountNumberList, classification, number) != 0;
}

std::int32_t Account_GetTaxCode(std::int32_t account) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  std::int32_t code = GetField<std::int32_t>(record, account::kTaxCode);
  ReleaseRecord(kRecordTypeAccount, account);
  return code;
}

std::int32_t Account_GetBankFileBit8(std::int32_t account) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return 0;
  std::uint32_t flags = GetField<std::uint32_t>(record, account::kFlags);
  ReleaseRecord(kRecordTypeAccount, account);
  return (flags & account::kBankFileBit8) != 0 ? 1 : 0;
}

bool CheckNineCharCode(const char* text, bool alert) {
  if (sys::CString(text).GetLength() == 9) return true;
  if (alert) {
    AlertFromStringList(kAccountMessages, kNineCharCodeItem);
    ProgramFailureFlag = 1;
  }
  return false;
}

std::int32_t AcceptAnyText(const char*, bool) { return 1; }

void FormatSixCharCode(sys::CString* text) {
  if (text->GetLength() != 6) return;
  *text = text->Left(2) + "-" + text->Mid(2, 2) + "-" + text->Mid(4);
}

sys::CString Account_GetBalanceText(std::int32_t account) {
  const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (record == nullptr) return {};
  double balance = GetField<double>(record, account::kBalance);
  bool creditNormal = (GetField<std::uint32_t>(record, account::kFlags) & account::kCreditNormalBit) != 0;
  std::int32_t currency = GetField<std::int32_t>(record, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, account);
  return FormatCurrencyAmount(NegateIf(creditNormal ? 1 : 0, balance), 2, currency);
}

std::int32_t RollUpField(int n) {
  // Opening balance; 2104 to 2106; later years; 26 budgets; 26 periods.
  if (n == 0) return account::kFieldOpeningBalance;
  if (n <= 3) return account::kFieldOpeningBrought + (n - 1);
  if (n == 4) return account::kFieldLaterYears;
  if (n <= 17) return account::kFieldFirstBudget + (n - 5);
  if (n <= 30) return account::kFieldSecondBudget + (n - 18);
  return account::kFieldLastYearFirst + (n - 31);
}

void Account_AddScaledAmount(double source, double* target, double factor, std::int32_t fieldId,
                             std::int32_t account) {
  if (source == 0) return;
  *target = RoundToDecimals(2, *target + factor * source);
  MarkRecordChanged(fieldId, account);
  if ((fieldId >= account::kFieldFirstBudget && fieldId <= account::kFieldLastFirstBudget) ||
      (fieldId >= account::kFieldSecondBudget && fieldId <= account::kFieldLastSecondBudget)) {
    MarkRecordChanged(account::kFieldBudgetChanged, account);
  }
}

void Account_RollUpAmounts(double factor, const std::uint8_t* record) {
  std::int32_t self = GetField<std::int32_t>(record, 8);
  std::int32_t ancestor = GetField<std::int32_t>(record, account::kParent);
  for (int steps = 0; ancestor != 0 && ancestor != self && steps < kAncestorLimit; ++steps) {
    std::uint8_t* target = UseRecordAtLeast(kRecordTypeAccount, ancestor, account::kSize);
    if (target == nullptr) return;
    for (int n = 0; n < kRollUpFieldCount; ++n) {
      std::int32_t field = RollUpField(n);
      double value = AmountOf(target, field);
      Account_AddScaledAmount(AmountOf(record, field), &value, factor, field, ancestor);
      PutField<double>(target, account::AmountOffset(field), value);
    }
    std::int32_t next = GetField<std::int32_t>(target, account::kParent);
    ReleaseRecord(kRecordTypeAccount, ancestor);
    ancestor = next;
  }
}

void Account_ClearAmounts(std::uint8_t* record) {
  std::int32_t self = GetField<std::int32_t>(record, 8);
  for (int n = 0; n < kRollUpFieldCount; ++n) {
    std::int32_t field = RollUpField(n);
    if (AmountOf(record, field) == 0) continue;
    PutField<double>(record, account::AmountOffset(field), 0.0);
    MarkRecordChanged(field, self);
  }
}
