// The edits particular to a wage category: its rate multiplier and its
// fixed hourly rate, each written in its own update that is ended on every
// path. The company's base hourly wage keeps its rates and the open pay
// run locks a wage's rates. A refusal shows an item of the wage texts, sets
// the failure flag and writes nothing; the stored value typed again writes
// nothing either.
#pragma once

#include <cstdint>

constexpr std::int16_t kWageTexts = 6060;
constexpr double kLargestWageMultiplier = 999.9999;

// Items of the wage texts.
constexpr std::int16_t kWageMultiplierNotPositive = 9;
constexpr std::int16_t kWageMultiplierTooLarge = 10;
constexpr std::int16_t kWageChangeInPayRun = 14;
constexpr std::int16_t kWageBaseCategoryKept = 18;

// Stores the multiplier of the employee's base rate; a multiplier not above
// 0 or above 999.9999 is refused. A wage paid at a fixed rate goes back to
// the multiplier.
bool WageCategory_StoreMultiplier(std::int32_t category, double multiplier);
// Stores the fixed hourly rate; a rate other than 0 makes the wage pay at
// its fixed rate.
bool WageCategory_StoreFixedRate(std::int32_t category, double rate);

double WageCategory_Multiplier(std::int32_t category);
double WageCategory_FixedRate(std::int32_t category);
bool WageCategory_PaysFixedRate(std::int32_t category);
