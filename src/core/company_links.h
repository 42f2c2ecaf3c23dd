// What the toolbox core needs from the layers above it: the company's fiscal
// settings, its currency settings and its year records. The company-file and
// currency layers fill these in when they start and when a company file
// opens; with nothing registered the core behaves as for a run without a
// company file (one currency, no year records, a fiscal year ending in
// December).
#pragma once

#include <cstdint>

struct NumberFormat;

struct CompanyFiscalSettings {
  std::int32_t periodCount;  // 12, or 13 with a year-end adjustment period
  std::int32_t lastMonth;  // last month of the fiscal year, 1 to 12
  std::int32_t currentYear;  // the calendar year in which the current fiscal year ends
};
extern CompanyFiscalSettings CompanyFiscal;

// 1 when the company keeps several currencies.
extern std::int32_t (*MultiCurrencyEnabledHook)();
// 1 when the currency id names the local currency (or no currency).
extern std::int32_t (*LocalCurrencyHook)(std::int32_t currencyId);
// Fills a number format from a foreign currency's settings.
extern void (*CurrencyNumberFormatHook)(std::int32_t currencyId, NumberFormat* format);
// The currency id of the current window, 0 for the local currency.
extern std::int32_t (*WindowCurrencyHook)();
// 1 when the company has a local currency record, which then owns the local
// number format.
extern std::int32_t (*LocalCurrencyRecordHook)();
// Copies the day bit array of the company's year record for a calendar year
// (bit i of the array is day i of the year, from 0) into bits, which holds
// kYearDayBitsSize bytes; answers 0 when there is no such record.
constexpr int kYearDayBitsSize = 46;
extern std::int32_t (*YearDayBitsHook)(std::int16_t year, std::uint8_t* bits);

// The core's view through the hooks, with their defaults.
std::int32_t CompanyMultiCurrency();
std::int32_t CompanyIsLocalCurrency(std::int32_t currencyId);
std::int32_t CompanyWindowCurrency();
std::int32_t CompanyHasLocalCurrencyRecord();
std::int32_t CompanyHasAdjustmentPeriod();
