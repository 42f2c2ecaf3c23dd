// Defaults of the links from the toolbox core to the company layers.
#include "core/company_links.h"

CompanyFiscalSettings CompanyFiscal = {12, 12, 0};

std::int32_t (*MultiCurrencyEnabledHook)() = nullptr;
std::int32_t (*LocalCurrencyHook)(std::int32_t) = nullptr;
void (*CurrencyNumberFormatHook)(std::int32_t, NumberFormat*) = nullptr;
std::int32_t (*WindowCurrencyHook)() = nullptr;
std::int32_t (*LocalCurrencyRecordHook)() = nullptr;
std::int32_t (*YearDayBitsHook)(std::int16_t, std::uint8_t*) = nullptr;

std::int32_t CompanyMultiCurrency() { return MultiCurrencyEnabledHook ? MultiCurrencyEnabledHook() : 0; }

std::int32_t CompanyIsLocalCurrency(std::int32_t currencyId) {
  if (!CompanyMultiCurrency() || currencyId == 0) return 1;
  return LocalCurrencyHook ? LocalCurrencyHook(currencyId) : 1;
}

std::int32_t CompanyWindowCurrency() { return WindowCurrencyHook ? WindowCurrencyHook() : 0; }

std::int32_t CompanyHasLocalCurrencyRecord() {
  return LocalCurrencyRecordHook ? LocalCurrencyRecordHook() : 0;
}

std::int32_t CompanyHasAdjustmentPeriod() { return CompanyFiscal.periodCount == 13 ? 1 : 0; }
