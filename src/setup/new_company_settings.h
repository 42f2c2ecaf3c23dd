// The answers of the new company file assistant, which the creation run
// turns into a company file: the company's name and texts, the fiscal year,
// the conversion month and how the accounts list starts. They live from the
// opening of the assistant until it closes.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

struct NewCompanySettings {
  std::string companyName;  // at most 40 characters
  std::string companyText1;  // address block, at most 255
  std::string companyText2;  // phone, at most 20
  std::string companyText3;  // tax ID, at most 19
  std::string companyText18;  // fax, at most 20
  std::string companyText19;  // e-mail, at most 255
  std::int16_t fiscalYear;  // the year in which the first fiscal year ends
  std::int16_t lastFiscalMonth;  // 1 to 12
  std::int16_t conversionMonth;  // 1 to 12
  std::int16_t periodCount;  // 12 or 13
  std::int16_t accountsListChoice;  // 1 from a business type, 2 and 3 the minimal chart
  std::int16_t industryGroup;  // its business types are string list 2140 + group
  std::int16_t businessType;  // from 1 within the group
};
extern NewCompanySettings NewCompany;

constexpr std::int16_t kMinimalChartTemplate = 1005;
constexpr std::int16_t kBusinessTypeLists = 2140;

// The assistant's defaults: this year and this month, a December year end.
void ResetNewCompanySettings(std::int16_t year, std::int16_t month);
// The first day of the fiscal year: the first of the month after the last
// fiscal month, one year before the fiscal year (1 January of the fiscal
// year for a December year end).
DayNumber NewCompanyFiscalYearStart(const NewCompanySettings& settings);
// The first day of the conversion month in the fiscal year, or in the year
// before when the month comes after the last fiscal month.
DayNumber NewCompanyConversionDate(const NewCompanySettings& settings);
// The chart template of the chosen business type (item 3 x type of string
// list 2140 + group, read as a number), or the minimal chart when the
// accounts list does not start from a business type; 0 when the item is
// not a number.
std::int16_t NewCompanyChartTemplate(const NewCompanySettings& settings);
