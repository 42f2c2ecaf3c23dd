// The payroll tax summary fields (payroll_tax_summary_fields.h).
#include "reports/fields/payroll_tax_summary_fields.h"

#include <cstring>
#include <vector>

#include "cards/employee_payroll.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_rows.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kHoursSelector = 1;
constexpr std::int16_t kWagesSelector = 2;
constexpr std::int16_t kPartSelector = 3;
constexpr std::int16_t kPaidSelector = 0;
constexpr std::int16_t kEmployeeCardKind = 17;
constexpr std::int16_t kCardsByKind = 4;

// A wage-base row holds the wage base as its second value and the rate as its fourth.
constexpr int kTableWageBase = tax_table_row::kValues + 8;
constexpr int kTableRate = tax_table_row::kValues + 24;

// The wage-limited category: its rate and its yearly wage base.
constexpr int kCategoryRate = 68;
constexpr int kCategoryWageBase = 116;

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kLimitCaptionItem = 19;
constexpr std::int16_t kTimesItem = 36;
constexpr std::int16_t kRateLineItem = 37;

double R2(double x) { return RoundToDecimals(2, x); }

std::int32_t Period() { return CurrentReportRequest.reportMode; }
std::int32_t FirstMonth(std::int32_t period) { return period == 4 ? 0 : 3 * period; }
std::int32_t LastMonth(std::int32_t period) { return period == 4 ? 11 : 3 * period + 2; }

double Months(const RecordImage& history, std::int32_t first, std::int32_t last) {
  double sum = 0;
  for (std::int32_t m = std::max(first, 0); m <= last && m <= 11; ++m) {
    sum += history.Get<double>(payroll_history::kMonthly + 8 * m);
  }
  return sum;
}

std::int32_t TaxCategory(const char* code) {
  const std::int32_t tax = PayrollTax_FindByCode(code);
  return tax == 0 ? 0 : PayrollTax_GetCategory(tax);
}

// The first federal tax-table row of the tax.
RecordImage FederalRow(const char* code) {
  const std::int32_t tax = PayrollTax_FindByCode(code);
  if (tax == 0) return RecordImage();
  std::uint8_t key[6];
  std::memcpy(key, &tax_table_row::kBracket, 2);
  std::memcpy(key + 2, &tax, 4);
  return RecordImage(tax_table_row::kRecordType,
                     FindRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, key, 6, kRelationEqual));
}

std::vector<std::int32_t> Employees() {
  std::vector<std::int32_t> cards;
  std::uint8_t key[2];
  std::memcpy(key, &kEmployeeCardKind, 2);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsByKind, key, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsByKind, key, 2, kRelationEqual)) {
    cards.push_back(id);
  }
  return cards;
}

RecordImage WageLimitCategory() { return RecordImage(kRecordTypePayrollCategory, GetPayrollCategoryIdC()); }

bool IsRateLine(std::int32_t line) { return line >= 4 && line <= 6; }

double Wages(std::int32_t line) {
  if (line == 4 || line == 5) return R2(SumTaxableUnderWageLimit(Period(), line == 5));
  if (line == 6) return R2(SumPayrollHistory(TaxCategory("FMED"), Period(), kWagesSelector));
  return 0;
}

double Rate(std::int32_t line) {
  if (!IsRateLine(line)) return 0;
  return 2 * FederalRow(line == 6 ? "FMED" : "FSOC").Get<double>(kTableRate);
}

double LineAmount(std::int32_t line) {
  switch (line) {
    case 1: return R2(SumPayrollHistory(TaxCategory("FED "), Period(), kWagesSelector));
    case 2: return R2(SumPayrollHistory(TaxCategory("FED "), Period(), kPaidSelector));
    case 4:
    case 5:
    case 6: return R2(Wages(line) * Rate(line) / 100);
    case 8: return R2(LineAmount(4) + LineAmount(5) + LineAmount(6));
    case 10: return R2(LineAmount(2) + LineAmount(8));
    case 12: return R2(-SumPayrollHistory(TaxCategory("EIC "), Period(), kPaidSelector));
    case 14: return R2(LineAmount(10) - LineAmount(12));
    default: return 0;
  }
}

sys::CString LineText(std::int32_t line) {
  return line >= 1 && line <= 14 ? GetIndString(kFieldTexts, line + 19) : sys::CString();
}

}  // namespace

double SumPayrollHistory(std::int32_t category, std::int32_t period, std::int16_t selector) {
  if (category == 0) return 0;
  std::uint8_t key[4];
  std::memcpy(key, &category, 4);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee, key, 4,
                                      kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee, key, 4,
                                          kRelationEqual)) {
    ids.push_back(id);
  }
  double sum = 0;
  for (const std::int32_t id : ids) {
    const RecordImage history(kRecordTypePayrollHistory, id);
    if (history.Get<std::int16_t>(payroll_history::kSelector) == selector) {
      sum += Months(history, FirstMonth(period), LastMonth(period));
    }
    sum = RoundToDecimals(selector == kHoursSelector ? 3 : 2, sum);
  }
  return sum;
}

double SumTaxableUnderWageLimit(std::int32_t period, bool part) {
  const std::int32_t tax = PayrollTax_FindByCode("FSOC");
  if (tax == 0) return 0;
  const double limit = FederalRow("FSOC").Get<double>(kTableWageBase);
  const std::int32_t category = PayrollTax_GetCategory(tax);
  if (category == 0) return 0;
  double result = 0;
  for (const std::int32_t employee : Employees()) {
    const RecordImage wages(kRecordTypePayrollHistory, FindPayrollHistoryRecord(employee, category, kWagesSelector));
    const RecordImage parts(kRecordTypePayrollHistory, FindPayrollHistoryRecord(employee, category, kPartSelector));
    const double yearWages = Months(wages, 0, LastMonth(period));
    double periodWages = Months(wages, FirstMonth(period), LastMonth(period));
    const double yearPart = Months(parts, 0, LastMonth(period));
    double periodPart = Months(parts, FirstMonth(period), LastMonth(period));
    double excessPart = 0;
    double excessWages = 0;
    if (yearWages > limit) {
      excessPart = yearPart * (1 - limit / yearWages);
      excessWages = yearWages - limit;
    }
    periodWages = std::max(0.0, periodWages - excessWages);
    periodPart = std::max(0.0, periodPart - excessPart);
    result = R2(result + (part ? periodPart : periodWages - periodPart));
  }
  return result;
}

double GetWageLimitCategoryRate() { return WageLimitCategory().Get<double>(kCategoryRate); }

void WageLimitCaptionField(std::int32_t /*id*/, char* out) {
  const RecordImage category = WageLimitCategory();
  if (!category.Exists()) return;
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, kLimitCaptionItem, FormatAmount(category.Get<double>(kCategoryWageBase), 0).c_str(),
                       "", "", "");
  WriteTextValue(text, out);
}

void WageLimitRateField(std::int32_t /*id*/, char* out) { WriteMoneyValue(GetWageLimitCategoryRate(), out); }

void WageLimitRowField(std::int32_t historyId, char* out) {
  if (historyId == 0) return WriteMoneyValue(0, out);
  const double limit = WageLimitCategory().Get<double>(kCategoryWageBase);
  const RecordImage history(kRecordTypePayrollHistory, historyId);
  const double period = R2(Months(history, FirstMonth(Period()), LastMonth(Period())));
  const double yearToDate = Months(history, 0, LastMonth(Period()));
  double taxable = period;
  double excess = 0;
  if (yearToDate > limit) {
    const double prior = yearToDate - period;
    excess = prior <= limit ? R2(yearToDate - limit) : period;
    taxable = prior <= limit ? limit - prior : 0;
  }
  ReportWorkingValues[0] += excess;
  ReportWorkingValues[1] += R2(taxable);
  WriteMoneyValue(period, out);
}

void WorkingValueProductField(std::int32_t /*id*/, char* out) {
  WriteMoneyValue(R2(ReportWorkingValues[3] * ReportWorkingValues[2] / 100), out);
}

void TaxSummaryRateLabelField(std::int32_t line, char* out) {
  if (IsRateLine(line)) WriteTextValue(LineText(line), out);
}

void TaxSummaryWagesField(std::int32_t line, char* out) { WriteMoneyValue(Wages(line), out); }

void TaxSummaryTimesField(std::int32_t line, char* out) {
  if (IsRateLine(line)) WriteTextValue(GetIndString(kFieldTexts, kTimesItem), out);
}

void TaxSummaryRateField(std::int32_t line, char* out) { WriteMoneyValue(Rate(line), out); }

void TaxSummaryLabelField(std::int32_t line, char* out) {
  if (line == 3) return;
  WriteTextValue(IsRateLine(line) ? GetIndString(kFieldTexts, kRateLineItem) : LineText(line), out);
}

void TaxSummaryAmountField(std::int32_t line, char* out) { WriteMoneyValue(LineAmount(line), out); }

void TaxSummaryShownField(std::int32_t line, char* out) {
  WriteFlagValue(line <= 2 || IsRateLine(line) || line == 8 || line == 10 || line == 12 || line == 14, out);
}

void TaxSummaryRateLineField(std::int32_t line, char* out) { WriteFlagValue(IsRateLine(line), out); }
