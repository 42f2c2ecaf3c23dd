// The tax engine's steps after the state income tax: the supplementary
// state table tax, the local income tax, the employee's state
// unemployment, disability and other state payroll taxes, and the
// work-state tax of a reciprocity code with its credit against the
// resident state's tax.
#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "payroll/pay_calc_state_formulas.h"
#include "payroll/pay_calc_steps.h"

namespace pay_calc {

namespace {

constexpr double kNewYorkDisabilityYearCap = 31.20;

bool HasSecondTable(const PayCalcRecord& r) { return r.noSecondTable == 'N' && !IsStateCodeAlone(r.secondTableCode); }

// Formula-row allowance of a key: x = wages × percentage cut to the
// maximum (and raised to the minimum when asked); 0 without a row.
double RowAllowance(PayCalcRecord& r, const char* key, double allowances, bool withMinimum) {
  if (!ReadFormulaRow(r, key)) return 0;
  double x = r.annualWages * r.rowPercentage / 100;
  if (x > r.rowMaximum) x = r.rowMaximum;
  if (withMinimum && x < r.rowMinimum) x = r.rowMinimum;
  return allowances * r.rowPerAllowance + r.rowFixedAmount + x;
}

struct StateWageTax {
  double* wages;
  double yearWages;
  double base;
  double rate;
  double* tax;
};

// Wages cut to what is left of the year's base, then taxed at the rate.
void CappedTax(const StateWageTax& t) {
  if (t.yearWages + *t.wages > t.base) *t.wages = t.base - t.yearWages < 0 ? 0 : t.base - t.yearWages;
  *t.tax = RoundHalfUp(t.rate * *t.wages / 100, 2);
}

double StateYearWages(const PayCalcRecord& r, const char* suffix) {
  const char code[5] = {r.localTableCode[0], r.localTableCode[1], suffix[0], suffix[1], '\0'};
  bool found = false;
  return YearToDate(r, code, true, &found);
}

void ClearStateWageTaxes(PayCalcRecord& r) {
  r.unemploymentWages = r.disabilityWages = r.healthCareWages = r.workforceWages = r.familyLeaveWages = 0;
}

void TaxesOfWorkState(PayCalcRecord& r) {
  const StateWageTax disability{&r.disabilityWages, r.yearDisabilityWages, r.disabilityWageBase, r.disabilityRate,
                                &r.disabilityTax};
  const StateWageTax unemployment{&r.unemploymentWages, r.yearUnemploymentWages, r.unemploymentWageBase,
                                  r.unemploymentRate, &r.unemploymentTax};
  const char* ws = r.localTableCode;
  if (HasPrefix(ws, "AK")) {
    if (r.unemploymentApplies == 'Y') CappedTax(unemployment);
  } else if (HasPrefix(ws, "CA") || HasPrefix(ws, "HI") || HasPrefix(ws, "MT") || HasPrefix(ws, "PR") ||
             HasPrefix(ws, "RI")) {
    if (r.disabilityApplies == 'Y') CappedTax(disability);
  } else if (HasPrefix(ws, "NJ")) {
    r.yearFamilyLeaveWages = StateYearWages(r, "FL");
    if (r.disabilityApplies == 'Y') CappedTax(disability);
    if (r.unemploymentApplies == 'Y') {
      CappedTax({&r.healthCareWages, r.yearHealthCareWages, r.healthCareWageBase, r.healthCareRate, &r.healthCareTax});
      CappedTax({&r.workforceWages, r.yearWorkforceWages, r.workforceWageBase, r.workforceRate, &r.workforceTax});
      CappedTax({&r.familyLeaveWages, r.yearFamilyLeaveWages, r.familyLeaveWageBase, r.familyLeaveRate,
                 &r.familyLeaveTax});
      CappedTax(unemployment);
    }
  } else if (HasPrefix(ws, "NY")) {
    if (r.disabilityApplies == 'Y') {
      r.periodsPerYear = static_cast<std::int16_t>(PeriodsOfFrequency(r.payFrequency));
      const double cap = RoundHalfUp(kNewYorkDisabilityYearCap / r.periodsPerYear, 2);
      r.disabilityTax = RoundHalfUp(r.disabilityRate * r.disabilityWages / 100, 2);
      if (r.disabilityTax > cap) r.disabilityTax = cap;
    }
  } else if (HasPrefix(ws, "PA")) {
    if (r.unemploymentApplies == 'Y') r.unemploymentTax = RoundHalfUp(r.unemploymentRate * r.unemploymentWages / 100, 2);
  } else if (HasPrefix(ws, "WV")) {
    r.disabilityWages = 0;
    r.unemploymentTax = RoundHalfUp(r.unemploymentRate * r.unemploymentWages / 100, 2);
  } else {
    ClearStateWageTaxes(r);
  }
}

// The work state of a reciprocity code taxed on annual rows with the
// federal status; its tax becomes the local tax and lowers the resident
// state's. The pay is annualised by its frequency since the rows are
// annual.
void WorkStateCredit(PayCalcRecord& r) {
  char work[5] = {r.localTableCode[0], r.localTableCode[1], ' ', ' ', '\0'};
  if (HasPrefix(work, "NJ")) SetCode(work, "NJ-A");
  if (HasPrefix(work, "NJ") || HasPrefix(work, "CT")) r.secondByStatus = 'N';
  if (HasPrefix(work, "CA") && r.stateStatus == 'M') SetCode(work, r.stateAllowances > 1 ? "CA02" : "CA01");
  r.formulaStatus = r.stateStatus;
  SetKey(r.stateKey, work, 'A', r.federalStatus);
  r.statePeriod = 'A';
  r.stateStatus = r.federalStatus;
  r.periodsPerYear = static_cast<std::int16_t>(PeriodsOfFrequency(r.payFrequency));
  r.annualWages = r.periodsPerYear * r.stateWages;
  StateInputs in = StateInputsOf(r);
  r.stateAllowanceAmount = StateAllowanceOf(r, work, in, true);
  double tax = StateTaxBeforeCredits(r, work, in, true);
  r.stateCredit = StateCreditOf(work, work, in, &tax, false);
  const double utah = UtahCreditOf(work, in);
  if (utah >= 0) r.stateCredit = utah;
  r.localTax = tax > r.stateCredit ? tax - r.stateCredit : 0;
  r.residentStateTax = r.residentStateTax - r.localTax < 0 ? 0 : r.residentStateTax - r.localTax;
}

}  // namespace

void SupplementaryAllowance(PayCalcRecord& r) {
  r.secondAllowanceAmount = HasSecondTable(r) ? RowAllowance(r, r.secondKey, r.secondAllowances, true) : 0;
}

void SupplementaryStateTax(PayCalcRecord& r) {
  r.annualWages = r.periodsPerYear * r.secondWages;
  r.taxableAmount = RoundHalfUp(r.annualWages - r.secondAllowanceAmount, 2);
  r.secondStateTax = r.secondExtra;
  if (HasSecondTable(r) && r.taxableAmount > 0 && r.secondAllowances != kOnlyExtra) {
    const BracketQuery q{r.secondKey, r.secondTableCode, r.statePeriod, true, r.secondStatus, true, 0};
    const BracketResult bracket = BracketTax(r, q, r.taxableAmount);
    if (bracket.hasRows) {
      r.secondStateTax = bracket.found ? RoundHalfUp(bracket.tax / r.periodsPerYear, 2) + r.secondExtra : 0;
    }
    if (strncasecmp(r.secondTableCode, "AR01", 4) == 0) {
      r.secondStateTax = RoundHalfUp(r.stateTax * 0.01, 2) + r.secondExtra;
    }
  }
  if (IsStateCodeAlone(r.secondTableCode)) r.secondStateTax = 0;
  Chain(r.secondStateTax, r.netAfterState, r.netAfterSecond);
}

void LocalAllowance(PayCalcRecord& r) {
  r.localAllowanceAmount = IsStateCodeAlone(r.localCode) ? 0 : RowAllowance(r, r.localKey, r.stateAllowances, false);
}

void LocalTax(PayCalcRecord& r) {
  r.annualWages = r.periodsPerYear * r.secondWages;
  r.taxableAmount = RoundHalfUp(r.annualWages - r.localAllowanceAmount, 0);
  r.localTax = 0;
  if (!IsStateCodeAlone(r.localCode) && r.taxableAmount > 0 && !SameState(r.stateTableCode, r.localTableCode)) {
    const BracketQuery q{r.localKey, r.localCode, r.localPeriod, false, ' ', false, 0};
    const BracketResult bracket = BracketTax(r, q, r.taxableAmount);
    if (bracket.found) r.localTax = RoundHalfUp(bracket.tax / r.periodsPerYear, 2);
  }
  Chain(r.localTax, r.netAfterSecond, r.netAfterLocal);
}

void StateUnemployment(PayCalcRecord& r) {
  r.yearUnemploymentWages = StateYearWages(r, "UI");
  r.yearDisabilityWages = StateYearWages(r, "DI");
  r.yearHealthCareWages = StateYearWages(r, "HC");
  r.yearWorkforceWages = StateYearWages(r, "WF");
  r.familyLeaveTax = r.workforceTax = r.healthCareTax = r.unemploymentTax = r.disabilityTax = 0;
  TaxesOfWorkState(r);
  if (r.disabilityTax < 0) r.disabilityTax = 0;
  Chain(r.disabilityTax, r.netAfterLocal, r.netAfterDisability);
  if (r.unemploymentTax < 0) r.unemploymentTax = 0;
  Chain(r.unemploymentTax, r.netAfterDisability, r.netAfterUnemployment);
  for (double* tax : {&r.healthCareTax, &r.workforceTax, &r.familyLeaveTax}) {
    if (*tax < 0) *tax = 0;
  }
  r.residentStateTax = r.stateTax;
  if (SameState(r.stateTableCode, r.localTableCode)) WorkStateCredit(r);
  r.stateTax = r.residentStateTax;
}

}  // namespace pay_calc
