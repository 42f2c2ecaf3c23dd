// Account budgets (see account_budgets.h).
#include "ledger/account_budgets.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/balance_updaters.h"
#include "objects/record_fields.h"

// Turns a few budget figures into twelve period amounts, and stores twelve amounts on an account
// as differences from what it already holds. Spreading only computes; storing reads the record,
// releases it and then posts within one update. The amounts come in with the sign shown to the
// user and are turned to the stored sign on the way.
std::array<double, 12> SpreadBudget(const BudgetSpread& s) {
  std::array<double, 12> p{};
  switch (s.method) {
    case SpreadMethod::kStartingAmount: {
      double v = s.starting;
      for (double& amount : p) {
        amount = RoundToDecimals(2, v);
        v = s.byPercentage ? v * ((s.percentage + 100) / 100) : v + s.increase;
      }
      break;
    }
    case SpreadMethod::kAnnualFromMonth: {
      // Clamping to 11 keeps the divisor at least 1. With 3 months kept and 9000 a year, months 4
      // to 12 get 1000 each; the kept months are not deducted from the annual amount.
      const std::int32_t kept = s.fromMonth < 0 ? 0 : (s.fromMonth > 11 ? 11 : s.fromMonth);
      const double each = RoundToDecimals(2, s.annual / (12 - kept));
      for (int i = 0; i < 12; ++i) p[i] = i < kept ? RoundToDecimals(2, s.loaded[i]) : each;
      break;
    }
    case SpreadMethod::kQuarterly:
      for (int i = 0; i < 12; ++i) p[i] = RoundToDecimals(2, s.quarters[i / 3] / 3);
      break;
    case SpreadMethod::kHalfYearly:
      for (int i = 0; i < 12; ++i) p[i] = RoundToDecimals(2, s.halves[i / 6] / 6);
      break;
    case SpreadMethod::kAnnualEvenly:
      for (double& amount : p) amount = RoundToDecimals(2, s.annual / 12);
      break;
  }
  return p;
}

bool Account_StoreBudgets(std::int32_t account, std::int32_t year, const std::array<double, 12>& amounts) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return false;
  const bool detail = GetField<std::int16_t>(r, account::kDetail) != 0;
  const bool creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  const int base = year == 0 ? account::kFirstBudgets : account::kSecondBudgets;
  std::array<double, 12> stored{};
  for (int i = 0; i < 12; ++i) stored[i] = GetField<double>(r, base + 8 * i);
  ReleaseRecord(kRecordTypeAccount, account);
  if (!detail || !BeginUpdate()) return false;
  const std::int32_t first = year == 0 ? account::kFieldFirstBudget : account::kFieldSecondBudget;
  for (int i = 0; i < 12; ++i) {
    // For a credit-normal account storing -200, a shown 500 becomes -500 and the posted difference
    // is -300.
    const double wanted = RoundToDecimals(2, NegateIf(creditNormal ? 1 : 0, amounts[i]));
    AddToAccountPeriodField(account, RoundToDecimals(2, wanted - stored[i]), first + i, false);
  }
  EndUpdate();
  return true;
}
