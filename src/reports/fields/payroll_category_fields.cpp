// The payroll category and history row fields (payroll_category_fields.h).
#include "reports/fields/payroll_category_fields.h"

#include <algorithm>
#include <cstring>

#include "core/dates.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/tax_table_rows.h"
#include "reports/fields/payroll_history_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kWagesSelector = 2;
constexpr std::int32_t kCurrentYearSlot = 1;
constexpr std::int32_t kQuarterlyReport = 73;
// The federal unemployment wages' list, whose report picks a quarter (0 to
// 3) or the year (4) as the quarterly report does.
constexpr std::int32_t kUnemploymentWagesList = 372;
constexpr std::uint32_t kScopeShift = 13;
constexpr std::uint32_t kScopeMask = 3;
constexpr int kCategoryWageBase = 116;
constexpr double kNoLimit = 999999999.99;

// A wage-base row holds the wage base as its second value and the rate as its fourth.
constexpr int kTableWageBase = tax_table_row::kValues + 8;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kFirstScopeItem = 43;

const ReportRequest& Request() { return CurrentReportRequest; }

RecordImage Category(std::int32_t id) { return RecordImage(kRecordTypePayrollCategory, id); }

std::int16_t TypeOf(const RecordImage& category) { return category.Get<std::int16_t>(payroll_category::kTypeCode); }

std::uint32_t FlagsOf(const RecordImage& category) { return category.Get<std::uint32_t>(payroll_category::kFlags); }

// The wage base of the last federal tax-table row of the tax.
double LastFederalWageBase(std::int32_t tax) {
  std::uint8_t key[6];
  std::memcpy(key, &tax_table_row::kBracket, 2);
  std::memcpy(key + 2, &tax, 4);
  const std::int32_t row =
      FindLastRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, key, 6, kRelationEqual);
  return RecordImage(tax_table_row::kRecordType, row).Get<double>(kTableWageBase);
}

std::int32_t Day(DayNumber day) { return static_cast<std::int32_t>(day); }

// A month span of the current payroll year, or with byDates two days.
struct Span {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool byDates = false;
};

bool IsQuarterChoice() {
  return Request().reportId == kQuarterlyReport || Request().listNumber == kUnemploymentWagesList;
}

// The report's period: a date report without a code runs over its dates;
// the codes of a date report count months from 1, the others from 0.
Span ReportSpan() {
  const std::int32_t code = GetReportPeriodCode();
  const std::int32_t d = ReportDerivesPeriodFromDates() ? 1 : 0;
  if (IsQuarterChoice()) return code == 4 ? Span{0, 11} : Span{3 * code, 3 * code + 2};
  if (d == 1 && code == 0) return {Day(Request().fromDate), Day(Request().toDate), true};
  if (code < 12 + d) return {code - d, code - d};
  if (code == 16 + d) return {0, 11};
  const std::int32_t quarter = code - 12 - d;
  return {3 * quarter, 3 * quarter + 2};
}

double HistoryAmount(std::int32_t history, const Span& span) {
  return PayrollHistorySum(history, span.first, span.last, span.byDates, kCurrentYearSlot);
}

// The row employee's wages history for the row's category.
std::int32_t WagesHistoryOfRow(std::int32_t history) {
  const RecordImage row(kRecordTypePayrollHistory, history);
  if (!row.Exists()) return 0;
  return FindPayrollHistoryRecord(row.IdAt(payroll_history::kEmployee), row.IdAt(payroll_history::kCategory),
                                  kWagesSelector);
}

// The year to date through the end of the report's period.
Span YearToDateSpan() {
  const Span period = ReportSpan();
  if (period.byDates) {
    DateRec start;
    DayNumberToDateRec(Request().fromDate, &start);
    return {Day(DayNumberOf(start.year, 1, 1)), Day(Request().toDate), true};
  }
  return {0, std::min(period.last, 11)};
}

}  // namespace

std::int32_t PayrollCategory_GetScopeCode(std::int32_t id) {
  const RecordImage category = Category(id);
  if (TypeOf(category) == payroll_category::kTaxes) {
    return static_cast<std::int32_t>((FlagsOf(category) >> kScopeShift) & kScopeMask);
  }
  if (TypeOf(category) == payroll_category::kExpenses) {
    const std::int32_t mode = PayrollCategory_GetModeBits(id);
    return mode == 2 || mode == 3 ? 1 : 0;
  }
  return 0;
}

double PayrollCategory_GetWageLimit(std::int32_t id) {
  const RecordImage category = Category(id);
  double limit = 0;
  if (TypeOf(category) == payroll_category::kExpenses) limit = category.Get<double>(kCategoryWageBase);
  if (TypeOf(category) == payroll_category::kTaxes) {
    const std::int32_t tax = PayrollTax_FindByCategory(id);
    limit = tax == 0 ? 0 : LastFederalWageBase(tax);
  }
  return limit >= kNoLimit ? 0 : limit;
}

double GetHistoryAmountForReportPeriod(std::int32_t history) { return HistoryAmount(history, ReportSpan()); }

void CategoryPaidByHourField(std::int32_t category, char* out) {
  WriteFlagValue(category > 0 && IsHoursPayrollCategory(category), out);
}

void CategoryTaxScopeBitsField(std::int32_t id, char* out) {
  const RecordImage category = Category(id);
  const bool tax = TypeOf(category) == payroll_category::kTaxes;
  WriteShortValue(tax ? static_cast<std::int32_t>((FlagsOf(category) >> kScopeShift) & kScopeMask) : 0, out);
}

void CategoryScopeCodeField(std::int32_t category, char* out) {
  WriteShortValue(PayrollCategory_GetScopeCode(category), out);
}

template <int Item>
void CategoryScopeTextField(std::int32_t category, char* out) {
  const sys::CString scope = GetIndString(kFieldTexts, kFirstScopeItem + PayrollCategory_GetScopeCode(category));
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, Item, scope.c_str(), "", "", "");
  WriteTextValue(text, out);
}

void CategoryWageLimitField(std::int32_t category, char* out) {
  WriteMoneyValue(PayrollCategory_GetWageLimit(category), out);
}

void CategoryHoursKindField(std::int32_t id, char* out) {
  const RecordImage category = Category(id);
  const std::uint32_t flags = FlagsOf(category);
  std::int32_t kind = 0;
  if (TypeOf(category) == payroll_category::kWages && (flags & payroll_category::kSalaryBit) == 0 &&
      (flags & payroll_category::kHourlyBit) != 0) {
    kind = 2;
  } else if (TypeOf(category) == payroll_category::kAccruals) {
    kind = 1;
  }
  WriteShortValue(kind, out);
}

void RowWagesForPeriodField(std::int32_t history, char* out) {
  WriteMoneyValue(GetHistoryAmountForReportPeriod(WagesHistoryOfRow(history)), out);
}

void RowAmountForPeriodField(std::int32_t history, char* out) {
  WriteMoneyValue(GetHistoryAmountForReportPeriod(history), out);
}

void RowSelectionMonthsField(std::int32_t history, char* out) {
  const std::int32_t p = Request().reportMode;
  Span span{0, 11};
  if (p <= 11) span = {p, p};
  if (p >= 12 && p <= 15) span = {3 * (p - 12), 3 * (p - 12) + 2};
  WriteMoneyValue(history == 0 ? 0 : HistoryAmount(history, span), out);
}

void RowOverLimitField(std::int32_t history, char* out) {
  const RecordImage row(kRecordTypePayrollHistory, history);
  const double limit = PayrollCategory_GetWageLimit(row.IdAt(payroll_history::kCategory));
  if (!row.Exists() || limit <= 0) return WriteMoneyValue(0, out);
  const double yearToDate = HistoryAmount(WagesHistoryOfRow(history), YearToDateSpan());
  if (yearToDate <= limit) return WriteMoneyValue(0, out);
  const double period = GetHistoryAmountForReportPeriod(WagesHistoryOfRow(history));
  WriteMoneyValue(std::min(period, yearToDate - limit), out);
}

void RowCategoryNameField(std::int32_t history, char* out) {
  const std::int32_t row = history < 0 ? -history : history;
  const std::int32_t category = RecordImage(kRecordTypePayrollHistory, row).IdAt(payroll_history::kCategory);
  if (category != 0) WriteTextValue(PayrollCategory_GetName(category), out);
}

void RowEmployeeNameField(std::int32_t history, char* out) {
  const std::int32_t row = history < 0 ? -history : history;
  const std::int32_t employee = RecordImage(kRecordTypePayrollHistory, row).IdAt(payroll_history::kEmployee);
  if (employee != 0) WriteTextValue(Card_GetDisplayName(employee), out);
}

template void CategoryScopeTextField<46>(std::int32_t, char*);
template void CategoryScopeTextField<47>(std::int32_t, char*);

bool PayrollCategory_MatchesKind(std::int32_t category, std::int32_t which) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kContributions)
    return PayrollModeIsCounted(PayrollCategory_GetModeBits(category)) == (which == 0);
  return type == (which == 0 ? payroll_category::kExpenses : payroll_category::kDeductions);
}

template <int Which>
void CategoryMatchesKindField(std::int32_t category, char* out) {
  WriteFlagValue(PayrollCategory_MatchesKind(category, Which), out);
}
template void CategoryMatchesKindField<0>(std::int32_t, char*);
template void CategoryMatchesKindField<1>(std::int32_t, char*);

namespace {

constexpr std::int16_t kCompanyRecordType = 1;
constexpr std::int16_t kRegisterCategoriesList = 228;
constexpr std::int16_t kColumnCaptions = 17502;
constexpr std::int32_t kPayColumn = 0;
constexpr std::int32_t kEmployerColumn = 1;
constexpr std::int32_t kOtherColumn = 2;
constexpr std::int32_t kLinkedTaxMode = 4;

std::int32_t HistoryCategory(std::int32_t row) {
  const std::int64_t id = row < 0 ? -static_cast<std::int64_t>(row) : row;
  if (id > 0x7FFFFFFF) return 0;
  return RecordImage(kRecordTypePayrollHistory, static_cast<std::int32_t>(id)).Get<std::int32_t>(payroll_history::kCategory);
}

bool InRegisterList(std::int32_t category) {
  const std::vector<std::int32_t> ids = LoadIdList(kRegisterCategoriesList, kCompanyRecordType, GetCompanyInfoRecord());
  return std::find(ids.begin(), ids.end(), category) != ids.end();
}

}  // namespace

std::int32_t PaycheckLine_GetColumn(std::int32_t row) {
  const std::int32_t category = HistoryCategory(row);
  if (category == 0 || !InRegisterList(category)) return kOtherColumn;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages:
    case payroll_category::kDeductions:
    case payroll_category::kExpenses: return kPayColumn;
    case payroll_category::kContributions: {
      if (row < 0) return kPayColumn;
      const std::int32_t mode = PayrollCategory_GetModeBits(category);
      return PayrollModeIsCounted(mode) || mode == kLinkedTaxMode ? kEmployerColumn : kOtherColumn;
    }
    default: return kOtherColumn;
  }
}

double PaycheckLine_GetAmount(std::int32_t row, std::int32_t which) {
  const std::int32_t category = HistoryCategory(row);
  if (category == 0) return 0;
  const std::int32_t column = PaycheckLine_GetColumn(row);
  if ((which == 0 && row > 0 && column != kPayColumn) || (which == 1 && (row < 0 || column != kEmployerColumn)))
    return 0;
  const std::int32_t history = row < 0 ? -row : row;
  const double amount = PayrollHistorySum(history, static_cast<std::int32_t>(Request().fromDate),
                                          static_cast<std::int32_t>(Request().toDate), true,
                                          Request().payrollYearChoice == 0 ? 0 : 1);
  const bool negated = PayrollCategory_GetTypeCode(category) == payroll_category::kDeductions || row < 0 ||
                       (column == kOtherColumn && PayrollCategory_MatchesKind(category, 1));
  return negated ? -amount : amount;
}

void PaycheckColumnField(std::int32_t row, char* out) { WriteShortValue(PaycheckLine_GetColumn(row), out); }

void PaycheckColumnCaptionField(std::int32_t row, char* out) {
  WriteTextValue(GetIndString(kColumnCaptions, PaycheckLine_GetColumn(row) + 1), out);
}

template <int Which>
void PaycheckAmountField(std::int32_t row, char* out) {
  WriteMoneyValue(PaycheckLine_GetAmount(row, Which), out);
}
template void PaycheckAmountField<-1>(std::int32_t, char*);
template void PaycheckAmountField<0>(std::int32_t, char*);
template void PaycheckAmountField<1>(std::int32_t, char*);
