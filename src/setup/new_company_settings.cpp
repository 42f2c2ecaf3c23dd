// The new company settings and the dates derived from them.
#include "setup/new_company_settings.h"

#include <cstdlib>

#include "core/string_lists.h"

// Keeps one global set of new company answers, fills it with starting values, and works out dates
// and the chart template from settings passed in. The derivations change nothing and take the
// months as 1 to 12 without checking them.
NewCompanySettings NewCompany = {};

namespace {

DayNumber FirstOfMonth(std::int16_t year, std::int16_t month) {
  DateRec rec{};
  rec.year = year;
  rec.month = month;
  rec.day = 1;
  DayNumber day = 0;
  DateRecToDayNumber(rec, &day);
  return day;
}

}  // namespace

void ResetNewCompanySettings(std::int16_t year, std::int16_t month) {
  NewCompany = {};
  NewCompany.fiscalYear = year;
  NewCompany.lastFiscalMonth = 12;
  NewCompany.conversionMonth = month;
  NewCompany.periodCount = 12;
  NewCompany.accountsListChoice = 1;
  NewCompany.industryGroup = 3;
  NewCompany.businessType = 1;
}

DayNumber NewCompanyFiscalYearStart(const NewCompanySettings& settings) {
  // A year ending in June 2024 gives 6 - 11 = -5, which becomes July 2023; December gives month 1
  // of the same year.
  std::int16_t month = static_cast<std::int16_t>(settings.lastFiscalMonth - 11);
  std::int16_t year = settings.fiscalYear;
  if (month < 1) {
    month = static_cast<std::int16_t>(month + 12);
    year = static_cast<std::int16_t>(year - 1);
  }
  return FirstOfMonth(year, month);
}

DayNumber NewCompanyConversionDate(const NewCompanySettings& settings) {
  // With a June 2024 year end, September falls in 2023 and March in 2024.
  const bool yearBefore = settings.conversionMonth > settings.lastFiscalMonth;
  return FirstOfMonth(static_cast<std::int16_t>(settings.fiscalYear - (yearBefore ? 1 : 0)), settings.conversionMonth);
}

std::int16_t NewCompanyChartTemplate(const NewCompanySettings& settings) {
  if (settings.accountsListChoice != 1) return kMinimalChartTemplate;
  // Type 1 reads item 3, type 2 item 6.
  const sys::CString item = GetIndString(kBusinessTypeLists + settings.industryGroup, 3 * settings.businessType);
  char* end = nullptr;
  const long number = std::strtol(item.c_str(), &end, 10);
  // Trailing text, values below 1 and values over 32767 give 0, so the cast cannot wrap.
  if (item.IsEmpty() || *end != '\0' || number <= 0 || number > 32767) return 0;
  return static_cast<std::int16_t>(number);
}
