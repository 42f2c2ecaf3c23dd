// Account budgets: spreading a year's budget over its twelve periods by one
// of five methods, and storing a year's period budgets on an account (its
// headers follow).
#pragma once

#include <array>
#include <cstdint>

enum class SpreadMethod : std::int16_t {
  kStartingAmount = 0,  // a starting amount, raised by an amount or a percentage each month
  kAnnualFromMonth = 1,  // an annual amount over the months from a month on
  kQuarterly = 2,
  kHalfYearly = 3,
  kAnnualEvenly = 4,
};

struct BudgetSpread {
  SpreadMethod method = SpreadMethod::kStartingAmount;
  bool byPercentage = false;  // increase mode: by an amount or by a percentage
  double starting = 0;
  double increase = 0;
  double percentage = 0;
  double annual = 0;
  std::int32_t fromMonth = 0;  // 0 to 11: the months kept from the loaded budgets
  std::array<double, 4> quarters{};
  std::array<double, 2> halves{};
  std::array<double, 12> loaded{};
};

// The twelve period amounts of the spread, each rounded to 2 decimals.
std::array<double, 12> SpreadBudget(const BudgetSpread& spread);
// Stores twelve period budgets (display sign) of budget year 0 or 1 on a
// detail account, in an update of its own; false when refused.
bool Account_StoreBudgets(std::int32_t account, std::int32_t year, const std::array<double, 12>& amounts);
