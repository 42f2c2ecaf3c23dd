// The period of a payroll tax forms export; see tax_forms_period.h.
#include "payroll/tax_forms_period.h"

#include "core/string_lists.h"

namespace {

constexpr std::int16_t kDateSeparatorItem = 35, kDatePadItem = 36;

bool IsQuarter(const TaxFormsPeriod& p) { return p.choice == kPeriodQuarter || p.formKind == kFormQuarterly; }
bool IsMonth(const TaxFormsPeriod& p) { return p.choice == kPeriodMonth || p.formKind == kFormMonthly; }
bool IsSingleDay(const TaxFormsPeriod& p) { return p.choice == kPeriodDay || p.formKind == kFormSingleDay; }

bool IsFirstOfMonth(DayNumber day) {
  DateRec d;
  DayNumberToDateRec(day, &d);
  return d.day == 1;
}

bool IsLastOfMonth(DayNumber day) {
  DateRec d;
  DayNumberToDateRec(day, &d);
  return d.day == DaysInMonth(d.month, d.year);
}

// The text padded on the left with the pad text up to the width; an empty
// pad leaves it as it is.
std::string Padded(std::string text, std::size_t width, const std::string& pad) {
  if (pad.empty()) return text;
  while (text.size() < width) text = pad + text;
  return text;
}

}  // namespace

std::int32_t TaxForms_SelectedQuarter(const TaxFormsPeriod& p) { return IsQuarter(p) ? p.quarterIndex + 1 : 0; }

std::int32_t TaxForms_SelectedMonth(const TaxFormsPeriod& p) { return IsMonth(p) ? p.monthIndex + 1 : 0; }

DayNumber TaxForms_PeriodStart(const TaxFormsPeriod& p) {
  if (IsSingleDay(p)) return p.day;
  if (p.choice == kPeriodRange) return p.firstDay;
  std::int32_t month = 1;
  if (IsQuarter(p)) month = p.quarterIndex * 3 + 1;
  if (IsMonth(p)) month = p.monthIndex + 1;
  return DayNumberOf(p.year, month, 1);
}

DayNumber TaxForms_PeriodEnd(const TaxFormsPeriod& p) {
  if (IsSingleDay(p)) return p.day;
  if (p.choice == kPeriodRange) return p.lastDay;
  std::int32_t month = 12;
  if (IsQuarter(p)) month = p.quarterIndex * 3 + 3;
  if (IsMonth(p)) month = p.monthIndex + 1;
  return DayNumberOf(p.year, month, DaysInMonth(month, p.year));
}

bool TaxForms_UsesMonthlyHistory(const TaxFormsPeriod& p) {
  if (p.formPeriodFlag == kFormFromPaychecks || p.formKind == kFormSingleDay) return false;
  if (p.formKind != kFormChosenPeriod) return true;
  if (p.choice == kPeriodDay) return false;
  if (p.choice != kPeriodRange) return true;
  return IsFirstOfMonth(TaxForms_PeriodStart(p)) && IsLastOfMonth(TaxForms_PeriodEnd(p));
}

std::string FormatExportDate(const DateRec& date) {
  return FormatExportDate(date, GetIndString(kTaxFormsTexts, kDateSeparatorItem).c_str(),
                          GetIndString(kTaxFormsTexts, kDatePadItem).c_str());
}

std::string FormatExportDate(const DateRec& date, const std::string& separator, const std::string& pad) {
  return Padded(std::to_string(date.month), 2, pad) + separator + Padded(std::to_string(date.day), 2, pad) +
         separator + Padded(std::to_string(date.year), 4, pad);
}

std::string FormatExportDay(DayNumber day) {
  if (day == 0) return std::string();
  DateRec date;
  DayNumberToDateRec(day, &date);
  return FormatExportDate(date);
}
