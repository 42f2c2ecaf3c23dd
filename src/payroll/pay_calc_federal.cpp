// The tax engine's federal steps: the earned income credit advance, social
// security and Medicare with their wage bases, the federal allowance
// amount and federal income tax withholding.
#include "payroll/pay_calc_steps.h"

namespace pay_calc {

namespace {

// The period letter of annual rows, or the pay frequency's.
char RowPeriod(char annual, char frequency) { return annual == 'Y' ? 'A' : frequency; }

// Annual rows serve a pay of another frequency once divided by its periods.
int AnnualDivisor(char annual, char frequency) {
  return annual == 'Y' && frequency != 'A' ? PeriodsOfFrequency(frequency) : 0;
}

struct WageBaseTax {
  char applies;
  double* wages;
  double base;
  double rate;
  double maxTax;
  const char* code;
  double* tax;
  double before;
  double* after;
};

// One of social security and Medicare: the pay's wages taxed up to what is
// left of the year's wage base, the year trued to the largest yearly tax
// when this pay reaches the base.
void WithholdUpToWageBase(PayCalcRecord& r, const WageBaseTax& t) {
  double& wages = *t.wages;
  double& tax = *t.tax;
  if (t.applies != 'Y') {
    tax = 0;
    wages = 0;
    *t.after = t.before;
    return;
  }
  tax = RoundHalfUp(wages * t.rate / 100, 2);
  const bool taxed = tax > 0;
  bool hasHistory = false;
  r.yearWages = YearToDate(r, t.code, true, &hasHistory);
  if (!hasHistory) {
    if (wages >= t.base) {
      wages = t.base;
      tax = taxed ? RoundHalfUp(t.base * t.rate / 100, 2) : 0;
    }
  } else if (r.yearWages + wages >= t.base) {
    wages = t.base - r.yearWages < 0 ? 0 : t.base - r.yearWages;
    tax = taxed ? RoundHalfUp(wages * t.rate / 100, 2) : 0;
    r.yearTax = YearToDate(r, t.code, false, &hasHistory);
    if (r.yearTax + tax != t.maxTax) tax = t.maxTax - r.yearTax;
  }
  Chain(tax, t.before, *t.after);
}

}  // namespace

void EarnedIncomeCredit(PayCalcRecord& r) {
  r.eicAmount = 0;
  if (!(r.grossWages > 0) || r.eicEligible != 'Y') return;
  const char annual = AnnualFlagOf("EIC ");
  const char period = RowPeriod(annual, r.payFrequency);
  char key[7];
  SetKey(key, "EIC ", period, r.eicStatus);
  const BracketQuery q{key, "EIC ", period, true, r.eicStatus, false, AnnualDivisor(annual, r.payFrequency)};
  const BracketResult bracket = BracketTax(r, q, r.grossWages);
  double credit = bracket.found ? RoundHalfUp(bracket.tax, 2) : 0;
  if (credit < 0) credit = 0;
  r.netAvailable += credit;
  r.eicAmount = -credit;
}

void SocialSecurity(PayCalcRecord& r) {
  WithholdUpToWageBase(r, {r.socialSecurityApplies, &r.socialSecurityWages, r.socialSecurityWageBase,
                           r.socialSecurityRate, r.socialSecurityMaxTax, "FSOC", &r.socialSecurityTax, r.netAvailable,
                           &r.netAfterSocialSecurity});
  WithholdUpToWageBase(r, {r.medicareApplies, &r.medicareWages, r.medicareWageBase, r.medicareRate, r.medicareMaxTax,
                           "FMED", &r.medicareTax, r.netAfterSocialSecurity, &r.netAfterMedicare});
}

void FederalAllowance(PayCalcRecord& r) {
  r.federalAllowanceAmount = 0;
  char key[7];
  SetKey(key, "FED ", RowPeriod(r.federalAnnual, r.payFrequency), '\0');
  if (!ReadFormulaRow(r, key)) return;
  const int divisor = AnnualDivisor(r.federalAnnual, r.payFrequency);
  if (divisor > 0) FormulaRowPerPeriod(r, divisor);
  double amount = r.federalWages * r.rowPercentage / 100 + r.federalAllowances * r.rowPerAllowance + r.rowFixedAmount;
  if (amount > r.rowMaximum) amount = r.rowMaximum;
  r.federalAllowanceAmount = amount;
}

void FederalWithholding(PayCalcRecord& r) {
  r.taxableAmount = RoundHalfUp(r.federalWages - r.federalAllowanceAmount, 2);
  const char period = RowPeriod(r.federalAnnual, r.payFrequency);
  char key[7];
  SetKey(key, "FED ", period, r.federalStatus == '\0' ? ' ' : r.federalStatus);
  r.federalTax = r.federalExtra;
  if (r.taxableAmount > 0 && r.federalAllowances != kOnlyExtra) {
    const char status = r.federalStatus == '\0' ? ' ' : r.federalStatus;
    const BracketQuery q{key, "FED ", period, true, status, false, AnnualDivisor(r.federalAnnual, r.payFrequency)};
    const BracketResult bracket = BracketTax(r, q, r.taxableAmount);
    if (bracket.hasRows) r.federalTax = bracket.found ? RoundHalfUp(bracket.tax, 2) + r.federalExtra : 0;
  }
  Chain(r.federalTax, r.netAfterMedicare, r.netAfterFederal);
}

}  // namespace pay_calc
