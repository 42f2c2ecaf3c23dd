// The period of a payroll tax forms export, worked out from the choices of
// the tax forms window and the kind of the form chosen: its first and last
// day in the payroll year, its quarter and month, and whether its amounts
// come from the monthly payroll history; and the dates as the export file
// writes them.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

// The texts of the tax forms window and its export.
constexpr std::int16_t kTaxFormsTexts = 16225;

// Period choices.
constexpr std::int16_t kPeriodQuarter = 1, kPeriodMonth = 2, kPeriodDay = 3, kPeriodRange = 4;
// Form kinds: a form whose period the user chooses, a quarterly, a
// monthly and a single-day form.
constexpr std::int32_t kFormChosenPeriod = 1, kFormQuarterly = 3, kFormMonthly = 4, kFormSingleDay = 5;
// A form whose amounts always come from the paychecks.
constexpr std::int16_t kFormFromPaychecks = 4;

struct TaxFormsPeriod {
  std::int16_t year = 0;     // the payroll year
  std::int16_t choice = 0;   // one of the period choices, any other the whole year
  std::int16_t monthIndex = 0;    // 0 to 11
  std::int16_t quarterIndex = 0;  // 0 to 3
  DayNumber day = 0;              // the single day
  DayNumber firstDay = 0, lastDay = 0;  // the range
  std::int32_t formKind = 0;
  std::int16_t formPeriodFlag = 0;
};

// 1 to 4 for a quarter (chosen, or the form's own); else 0.
std::int32_t TaxForms_SelectedQuarter(const TaxFormsPeriod& p);
// 1 to 12 for a month (chosen, or the form's own); else 0.
std::int32_t TaxForms_SelectedMonth(const TaxFormsPeriod& p);
DayNumber TaxForms_PeriodStart(const TaxFormsPeriod& p);
DayNumber TaxForms_PeriodEnd(const TaxFormsPeriod& p);
// Whether the amounts come from the monthly payroll history: not for a
// form that reads paychecks, a single day, or a range of days that is not
// made of whole months.
bool TaxForms_UsesMonthlyHistory(const TaxFormsPeriod& p);

// Month, day and year with the export's separator, the month and day
// padded to two characters and the year to four with the export's pad
// text (no padding when that text is empty); nothing for day 0.
std::string FormatExportDate(const DateRec& date);
std::string FormatExportDay(DayNumber day);
// The same with the separator and pad text given.
std::string FormatExportDate(const DateRec& date, const std::string& separator, const std::string& pad);
