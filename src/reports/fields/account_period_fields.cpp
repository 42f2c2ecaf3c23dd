// Account row fields (account_period_fields.h).
#include "reports/fields/account_period_fields.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/item_as_of_date.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "reports/fields/cash_basis_fields.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/statement_amount_fields.h"

namespace {

constexpr std::int16_t kClassificationNames = 527;
constexpr std::int16_t kTextFormats = 20510;
constexpr std::int16_t kAssetNameItem = 32;
constexpr std::int16_t kLiabilityNameItem = 31;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kTotalLineItem = 1;
constexpr std::int16_t kLabelWords = 990;
constexpr std::int16_t kAccountMarkItem = 180;
constexpr std::int16_t kOtherIncome = 7;
constexpr std::int16_t kOtherExpense = 8;
constexpr std::int32_t kPeriodsPerYear = 13;
// A negative row names its account's total line; the lowest id names none.
std::int32_t Absolute(std::int32_t id) { return id == INT32_MIN ? 0 : id < 0 ? -id : id; }

RecordImage Account(std::int32_t id) { return RecordImage(kRecordTypeAccount, Absolute(id)); }

bool IsCredit(const RecordImage& account) {
  return (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
}

double SignedBySide(const RecordImage& account, double amount) { return IsCredit(account) ? -amount : amount; }

// The stored amount the period cursor points at: cursor year 0 the first
// budget year, year 1 last fiscal year and year 2 the current one; 0 for a
// position outside them.
double CursorPeriodAmount(const RecordImage& account) {
  const std::int32_t year = PeriodCursor.year;
  const std::int32_t period = PeriodCursor.period;
  if (period < 1 || period > kPeriodsPerYear || year < 0 || year > 2) return 0;
  const int base = year == 0 ? account::kFirstBudgets : account::kLastYearPeriods + 8 * kPeriodsPerYear * (year - 1);
  return account.Get<double>(base + 8 * (period - 1));
}

}  // namespace

sys::CString AccountTypeName(std::int32_t accountId) {
  const RecordImage account = Account(accountId);
  if (!account.Exists()) return {};
  const std::int16_t type = account.Get<std::int16_t>(account::kClassification);
  if (type == 0) return GetIndString(kTextFormats, kAssetNameItem);
  if (type == 1) return GetIndString(kTextFormats, kLiabilityNameItem);
  return GetIndString(kClassificationNames, type + 1);
}

void AccountBalanceAtFromDate(std::int32_t accountId, char* out) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(CurrentReportRequest.fromDate, CurrentReportRequest.fromAdjustment != 0, &year, &period);
  const std::int32_t savedFirst = CurrentReportRequest.firstPeriod;
  CurrentReportRequest.firstPeriod = period;
  const double amount = StatementAccountAmount(Absolute(accountId), year, -1, false, false);
  CurrentReportRequest.firstPeriod = savedFirst;
  WriteMoneyValue(amount, out);
}

void ItemsValueAtFromDate(std::int32_t accountId, char* out) {
  const std::int32_t account = Absolute(accountId);
  const auto* key = reinterpret_cast<const std::uint8_t*>(&account);
  constexpr std::int16_t kIndex = item::kIndexEveryItem;
  double sum = 0;
  if (account != 0) {
    for (std::int32_t item = FindRecordId(kRecordTypeItem, kIndex, key, 4, kRelationEqual); item != 0;
         item = NextMatchingRecordId(kRecordTypeItem, kIndex, key, 4, kRelationEqual)) {
      sum += ItemValueAsOf(item, CurrentReportRequest.fromDate, CurrentReportRequest.fromAdjustment != 0);
    }
  }
  WriteMoneyValue(RoundToDecimals(2, sum), out);
}

void AccountTypeCodeField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  const std::int16_t type = account.Get<std::int16_t>(account::kClassification);
  std::int32_t code = type - 3;
  if (!account.Exists() || type == kOtherIncome) code = 0;
  if (type == kOtherExpense) code = 2;
  WriteShortValue(code, out);
}

void AccountTypeNameField(std::int32_t accountId, char* out) { WriteTextValue(AccountTypeName(accountId), out); }

void AccountTypeTotalField(std::int32_t accountId, char* out) {
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, kTotalLineItem, AccountTypeName(accountId).c_str(), "", "", "");
  WriteTextValue(text, out);
}

void AccountStatementTextField(std::int32_t rowId, char* out) {
  const std::int32_t absolute = Absolute(rowId);
  const sys::CString name = StatementRowName(rowId);
  if (absolute == GetFirstAccountKey0() || absolute == GetFirstAccountKey3() || absolute == GrossProfitRow ||
      absolute == OperatingProfitRow) {
    WriteTextValue(name, out);
    return;
  }
  const std::string number = rowId > 0 ? Account_GetNumberText(rowId, true).c_str() : "";
  WriteTextValue(number.empty() ? std::string(name.c_str()) : number + " " + name.c_str(), out);
}

void AccountNumberNameMarkField(std::int32_t accountId, char* out) {
  if (accountId == 0) {
    WriteTextValue(std::string(), out);
    return;
  }
  const std::int32_t account = Absolute(accountId);
  const std::string text = std::string(Account_GetNumberText(account, true).c_str()) + "  " +
                           Account_GetName(account).c_str() + "     " +
                           GetIndString(kLabelWords, kAccountMarkItem).c_str();
  WriteTextValue(text, out);
}

void FirstAccountOfTypeField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  if (!account.Exists()) {
    WriteTextValue(std::string(), out);
    return;
  }
  const std::int32_t first = GetAccountByClassKey(account.Get<std::int16_t>(account::kClassification));
  WriteTextValue(first > 0 ? Account_GetNumberText(first, true) : sys::CString(), out);
}

void AccountCursorPeriodField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  WriteMoneyValue(SignedBySide(account, CursorPeriodAmount(account)), out);
}

void AccountSignedOpeningField(std::int32_t accountId, char* out) {
  const RecordImage account = Account(accountId);
  WriteMoneyValue(SignedBySide(account, account.Get<double>(account::kOpeningBalance)), out);
}

void AccountStoredTypeField(std::int32_t accountId, char* out) {
  WriteShortValue(Account(accountId).Get<std::int16_t>(account::kClassification), out);
}
