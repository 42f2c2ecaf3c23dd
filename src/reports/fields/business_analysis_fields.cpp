// The business analysis fields (business_analysis_fields.h).
#include "reports/fields/business_analysis_fields.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/period_balances.h"
#include "core/dates.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/working_value_fields.h"

namespace {

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNoRatioItem = 131;
constexpr std::int16_t kTitleItem = 151;
constexpr std::int16_t kYearLabelItem = 152;
constexpr std::int16_t kMonthHeadingItem = 153;
constexpr std::int16_t kLineHeadingItem = 154;
constexpr std::int16_t kMonthNames = 514;
constexpr std::int16_t kKindNames = 9154;
constexpr std::int16_t kSummaryLineNames = 9198;
constexpr std::int16_t kColumnHeadings = 9199;

constexpr std::int32_t kLastMonthRow = 60;
constexpr std::int32_t kRowsPerBlock = 20;
constexpr std::int32_t kLastPeriod = 13;

constexpr std::int16_t kAccountsByHeaderAndClass = 4;
constexpr std::int16_t kCurrencyReceivablesSlot = 4;
constexpr std::int16_t kCurrencyPayablesSlot = 10;
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;
constexpr std::int16_t kFixedAssetType = 4;
constexpr std::int16_t kLongTermLiabilityType = 9;

double R2(double x) { return RoundToDecimals(2, x); }

const ReportRequest& Request() { return CurrentReportRequest; }
std::int32_t Kind() { return Request().reportChoice2; }
bool IsMonthRow(std::int32_t row) { return row <= kLastMonthRow; }
std::int32_t Block(std::int32_t row) { return row / kRowsPerBlock; }
std::int32_t Period(std::int32_t row) { return row % kRowsPerBlock; }

// The account record, empty unless it holds the whole account layout.
RecordImage AccountImage(std::int32_t accountId) {
  RecordImage image(kRecordTypeAccount, accountId);
  return image.Size() >= account::kSize ? image : RecordImage();
}

double ClassAmount(std::int16_t classification, std::int32_t yearIndex, std::int32_t first, std::int32_t last) {
  return Account_RangeTotal(GetAccountByClassKey(classification), yearIndex, first, last);
}

double BalancesTotal(const std::vector<std::int32_t>& accounts, std::int32_t period, std::int32_t yearIndex) {
  double total = 0;
  BeginKeptJournalTotals();
  for (const std::int32_t id : accounts) total = R2(total + Account_GetPeriodBalance(id, period, yearIndex));
  EndKeptJournalTotals();
  return total;
}

void AddOnce(std::vector<std::int32_t>* accounts, std::int32_t id) {
  if (id > 0 && std::find(accounts->begin(), accounts->end(), id) == accounts->end()) accounts->push_back(id);
}

// The receivable or payable accounts: each currency's account of the slot
// and the account each of them pairs with, or the local linked account.
std::vector<std::int32_t> CurrencySlotAccounts(std::int16_t slot, std::int32_t role) {
  std::vector<std::int32_t> accounts;
  if (!IsMultiCurrencyEnabled()) {
    AddOnce(&accounts, LinkedAccounts_Get(LinkedAccounts_Construct(0), role));
    return accounts;
  }
  std::vector<std::int32_t> currencies;
  for (std::int32_t id = FirstRecordId(kRecordTypeCurrency, currency::kIndexCode); id != 0;
       id = NextRecordId(kRecordTypeCurrency, currency::kIndexCode)) {
    currencies.push_back(id);
  }
  for (const std::int32_t id : currencies) {
    const std::int32_t accountId = RecordImage(kRecordTypeCurrency, id).IdAt(currency::kAccounts + 4 * slot);
    AddOnce(&accounts, accountId);
    AddOnce(&accounts, AccountImage(accountId).IdAt(account::kExchangeAccount));
  }
  return accounts;
}

std::vector<std::int32_t> ItemAssetAccounts() {
  std::vector<std::int32_t> items;
  for (std::int32_t id = FirstRecordId(kRecordTypeItem, item::kIndexEveryItem); id != 0;
       id = NextRecordId(kRecordTypeItem, item::kIndexEveryItem)) {
    items.push_back(id);
  }
  std::vector<std::int32_t> accounts;
  for (const std::int32_t id : items) AddOnce(&accounts, RecordImage(kRecordTypeItem, id).IdAt(item::kAssetAccount));
  return accounts;
}

// The detail accounts of a classification, leaving out one account type.
std::vector<std::int32_t> DetailAccountsOfClass(std::int16_t classification, std::int16_t leftOutType) {
  std::uint8_t key[4] = {};
  std::memcpy(key + 2, &classification, 2);
  std::vector<std::int32_t> found;
  for (std::int32_t id = FindRecordId(kRecordTypeAccount, kAccountsByHeaderAndClass, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeAccount, kAccountsByHeaderAndClass, key, 4, kRelationEqual)) {
    found.push_back(id);
  }
  std::vector<std::int32_t> accounts;
  for (const std::int32_t id : found) {
    if (AccountImage(id).Get<std::int16_t>(account::kType) != leftOutType) accounts.push_back(id);
  }
  return accounts;
}

double MonthMeasure(std::int32_t row) {
  const std::int32_t year = Block(row);
  const std::int32_t k = Period(row);
  const auto cls = [&](std::int16_t c) { return ClassAmount(c, year, k, k); };
  switch (Kind()) {
    case kAnalysisGrossProfit:
      return R2(cls(3) - cls(4));
    case kAnalysisOperatingProfit:
      return R2(R2(cls(3) - cls(4)) - cls(5));
    case kAnalysisNetProfit:
      return R2(R2(R2(R2(cls(3) - cls(4)) - cls(5)) + cls(7)) - cls(8));
    case kAnalysisReceivables:
      return BalancesTotal(CurrencySlotAccounts(kCurrencyReceivablesSlot, kReceivablesRole), k, year);
    case kAnalysisPayables:
      return BalancesTotal(CurrencySlotAccounts(kCurrencyPayablesSlot, kPayablesRole), k, year);
    case kAnalysisInventory:
      return BalancesTotal(ItemAssetAccounts(), k, year);
    case kAnalysisCurrentRatio:
      return BalancesTotal(DetailAccountsOfClass(0, kFixedAssetType), k, year);
    default:
      return 0;
  }
}

std::int32_t SummaryYear(bool previousYear) { return Request().fiscalYear - (previousYear ? 1 : 0); }

// A year without a year-end adjustment period holds nothing in period 13, so
// the summary always reads through it.
double SummaryClassAmount(std::int16_t classification, bool previousYear) {
  return ClassAmount(classification, SummaryYear(previousYear), 1, kLastPeriod);
}

double SummaryMeasure(std::int32_t row, bool previousYear) {
  const std::int32_t base = row - row % 10;
  switch (row % 10) {
    case 1:
      return GetAnalysisIncome(row, previousYear);
    case 2:
      return SummaryClassAmount(4, previousYear);
    case 3:
      return R2(SummaryMeasure(base + 1, previousYear) - SummaryMeasure(base + 2, previousYear));
    case 4:
      return SummaryClassAmount(5, previousYear);
    case 5:
      return R2(SummaryMeasure(base + 3, previousYear) - SummaryMeasure(base + 4, previousYear));
    case 6:
      return SummaryClassAmount(7, previousYear);
    case 7:
      return SummaryClassAmount(8, previousYear);
    case 8:
      return R2(R2(SummaryMeasure(base + 6, previousYear) + SummaryMeasure(base + 5, previousYear)) -
                SummaryMeasure(base + 7, previousYear));
    default:
      return 0;
  }
}

double MonthIncome(std::int32_t row) {
  const std::int32_t year = Block(row);
  const std::int32_t k = Period(row);
  switch (Kind()) {
    case kAnalysisPayables:
    case kAnalysisInventory:
      return ClassAmount(4, year, k, k);
    case kAnalysisCurrentRatio:
      return BalancesTotal(DetailAccountsOfClass(1, kLongTermLiabilityType), k, year);
    case kAnalysisProfitAndLoss:
      return 0;
    default:
      return ClassAmount(3, year, k, k);
  }
}

std::int32_t LastFiscalMonth() {
  const std::int16_t month = GetLastFiscalMonth();
  return month >= 1 && month <= 12 ? month : 12;
}

// The calendar month of fiscal period k; periods past 12 stay as they are.
std::int32_t CalendarMonth(std::int32_t k) {
  if (k > 12) return k;
  const std::int32_t m = k + LastFiscalMonth();
  return m > 12 ? m - 12 : m;
}

std::string Number(std::int32_t n) { return std::to_string(n); }

sys::CString ListText(std::int16_t list, std::int32_t item) {
  return item >= 1 && item <= 0x7FFF ? GetIndString(list, static_cast<std::int16_t>(item)) : sys::CString();
}

sys::CString ListTextWith(std::int16_t list, std::int16_t item, const sys::CString& param) {
  sys::CString text;
  LoadListStringParams(text, list, item, param.c_str(), "", "", "");
  return text;
}

sys::CString YearLabel(std::int32_t row) {
  const std::int32_t year = GetCurrentFiscalYear() + Block(row) - 1;
  return ListTextWith(kFieldTexts, kYearLabelItem, sys::CString(Number(year).c_str()));
}

sys::CString WholeMoney(double x) { return FormatAmount(RoundToDecimals(0, x), 1); }

bool IsDaysKind() {
  return Kind() == kAnalysisReceivables || Kind() == kAnalysisPayables || Kind() == kAnalysisInventory;
}

// The days of the row's calendar month: a row's year block counts from the
// fiscal year before the current one, and the months after the fiscal
// year's last month lie in the calendar year before.
std::int32_t DaysOfRowMonth(std::int32_t row) {
  const std::int32_t k = Period(row);
  if (k >= kLastPeriod) return 30;
  const std::int32_t m = CalendarMonth(k);
  std::int32_t year = GetCurrentFiscalYear() + Block(row) - 1;
  if (m > LastFiscalMonth()) --year;
  return DaysInMonth(m, year);
}

sys::CString RatioText(std::int32_t row) {
  const std::int32_t d = Kind() == kAnalysisProfitAndLoss ? 2 : 0;
  const double income = RoundToDecimals(d, GetAnalysisIncome(row, true));
  if (income == 0) return ListText(kFieldTexts, kNoRatioItem);
  const double q = RoundToDecimals(d, GetAnalysisMeasure(row, true)) / income;
  if (IsDaysKind()) return FormatGroupedNumber(RoundToDecimals(d, DaysOfRowMonth(row) * q), d, 1);
  return PercentText(RoundToDecimals(d, q * 100), d);
}

}  // namespace

double GetAnalysisMeasure(std::int32_t row, bool previousYear) {
  return IsMonthRow(row) ? MonthMeasure(row) : SummaryMeasure(row, previousYear);
}

double GetAnalysisIncome(std::int32_t row, bool previousYear) {
  if (IsMonthRow(row)) return R2(MonthIncome(row));
  return SummaryClassAmount(3, previousYear);
}

void AnalysisTitleField(std::int32_t /*row*/, char* out) {
  WriteTextValue(ListTextWith(kFieldTexts, kTitleItem, ListText(kKindNames, Kind() + 1)), out);
}

void AnalysisYearLabelField(std::int32_t row, char* out) {
  WriteTextValue(row < kLastMonthRow ? YearLabel(row) : sys::CString(), out);
}

void AnalysisRowHeadingField(std::int32_t /*row*/, char* out) {
  WriteTextValue(ListText(kFieldTexts, Kind() == kAnalysisProfitAndLoss ? kLineHeadingItem : kMonthHeadingItem), out);
}

void AnalysisMeasureHeadingField(std::int32_t /*row*/, char* out) {
  WriteTextValue(Kind() == kAnalysisProfitAndLoss ? sys::CString() : ListText(kColumnHeadings, 3 * Kind() + 1), out);
}

void AnalysisIncomeHeadingField(std::int32_t /*row*/, char* out) {
  if (Kind() != kAnalysisProfitAndLoss) {
    WriteTextValue(ListText(kColumnHeadings, 3 * Kind() + 2), out);
    return;
  }
  WriteTextValue(YearLabel(Request().fiscalYear == 2 ? 41 : 21), out);
}

void AnalysisRatioHeadingField(std::int32_t /*row*/, char* out) {
  if (Kind() != kAnalysisProfitAndLoss) {
    WriteTextValue(ListText(kColumnHeadings, 3 * Kind() + 3), out);
    return;
  }
  WriteTextValue(YearLabel(Request().fiscalYear == 2 ? 21 : 1), out);
}

void AnalysisRowNameField(std::int32_t row, char* out) {
  WriteTextValue(IsMonthRow(row) ? ListText(kMonthNames, CalendarMonth(Period(row))) : ListText(kSummaryLineNames, row % 10),
                 out);
}

void AnalysisMeasureField(std::int32_t row, char* out) {
  WriteTextValue(row < kLastMonthRow ? WholeMoney(GetAnalysisMeasure(row, false)) : sys::CString(), out);
}

void AnalysisIncomeField(std::int32_t row, char* out) {
  if (IsMonthRow(row)) {
    WriteTextValue(WholeMoney(GetAnalysisIncome(row, false)), out);
    return;
  }
  const double income = R2(GetAnalysisIncome(row, false));
  if (income == 0) {
    WriteTextValue(ListText(kFieldTexts, kNoRatioItem), out);
    return;
  }
  WriteTextValue(PercentText(R2(GetAnalysisMeasure(row, false) * 100 / income), 2), out);
}

void AnalysisRatioField(std::int32_t row, char* out) { WriteTextValue(RatioText(row), out); }
