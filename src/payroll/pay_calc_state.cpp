// The tax engine's state income tax steps: the codes and keys of the state
// rows, the allowance amount, the tax from the brackets or a state's own
// formula, the credits, the extra withholding and the whole-dollar states.
#include <cstring>
#include <initializer_list>

#include "payroll/pay_calc_state_formulas.h"
#include "payroll/pay_calc_steps.h"

namespace pay_calc {

namespace {

constexpr double kCreditFractions[27] = {0.75, 0.70, 0.65, 0.60, 0.55, 0.50, 0.45, 0.40, 0.35,
                                         0.30, 0.25, 0.20, 0.15, 0.14, 0.13, 0.12, 0.11, 0.10,
                                         0.09, 0.08, 0.07, 0.06, 0.05, 0.04, 0.03, 0.02, 0.01};
struct CreditEdges {
  const char* tableCode;
  double edges[28];
};
constexpr CreditEdges kCreditEdges[] = {
    {"CT-A", {12000, 15000, 15500, 16000, 16500, 17000, 17500, 18000, 18500, 20000, 20500, 21000, 21500, 25000,
              25500, 26000, 26500, 27000, 48000, 48500, 49000, 49500, 50000, 50500, 51000, 51500, 52000, 52500}},
    {"CT-B", {19000, 24000, 24500, 25000, 25500, 26000, 26500, 27000, 27500, 34000, 34500, 35000, 35500, 44000,
              44500, 45000, 45500, 46000, 74000, 74500, 75000, 75500, 76000, 76500, 77000, 77500, 78000, 78500}},
    {"CT-C", {24000, 30000, 30500, 31000, 31500, 32000, 32500, 33000, 33500, 40000, 40500, 41000, 41500, 50000,
              50500, 51000, 51500, 52000, 96000, 96500, 97000, 97500, 98000, 98500, 99000, 99500, 100000, 100500}},
    {"CT-F", {13500, 16900, 17400, 17900, 18400, 18900, 19400, 19900, 20400, 22500, 23000, 23500, 24000, 28100,
              28600, 29100, 29600, 30100, 54000, 54500, 55000, 55500, 56000, 56500, 57000, 57500, 58000, 58500}},
};

// The Connecticut credit fraction of the band holding the annual wages
// (over one edge, up to the next); 0 outside the bands or for another code.
double CreditFraction(const char* tableCode, double annual) {
  for (const CreditEdges& table : kCreditEdges) {
    if (std::strncmp(tableCode, table.tableCode, 4) != 0) continue;
    for (int n = 0; n < 27; ++n) {
      if (annual > table.edges[n] && annual <= table.edges[n + 1]) return kCreditFractions[n];
    }
  }
  return 0;
}

double FormulaRowAllowance(PayCalcRecord& r, const StateInputs& in) {
  if (!ReadFormulaRow(r, r.stateKey)) return 0;
  double x = in.wages * r.rowPercentage / 100;
  if (x > r.rowMaximum) x = r.rowMaximum;
  if (x < r.rowMinimum) x = r.rowMinimum;
  return r.stateAllowances * r.rowPerAllowance + x + r.rowFixedAmount;
}

bool IsCaliforniaUntaxed(double wages, double allowances, char status) {
  switch (status) {
    case 'S': return wages <= 12226;
    case 'M': return allowances > 1 ? wages <= 24452 : wages <= 12226;
    case 'H': return wages <= 24452;
    default: return false;
  }
}

bool TaxedByBrackets(const char* code, const StateInputs& in, char status) {
  for (const char* own : {"AL", "AZ", "LA", "MA", "OR"}) {
    if (HasPrefix(code, own)) return false;
  }
  return !(HasPrefix(code, "WI") && in.allowances == 0 &&
           ((status == 'S' && in.wages <= 3900) || (status == 'M' && in.wages <= 5100)));
}

}  // namespace

StateInputs StateInputsOf(const PayCalcRecord& r) {
  return {r.annualWages,
          r.periodsPerYear * r.federalTax,
          r.stateAllowances,
          r.formulaStatus,
          r.socialSecurityTax + r.medicareTax,
          r.periodsPerYear,
          RoundHalfUp(r.periodsPerYear * r.stateWages, 0)};
}

double StateAllowanceOf(PayCalcRecord& r, const char* code, const StateInputs& in, bool workState) {
  const bool carolinaByRow = workState && (HasPrefix(code, "NC") || HasPrefix(code, "SC"));
  double amount = 0;
  if (!carolinaByRow && OwnAllowance(code, r.stateTableCode, in, &amount)) {
    r.stateByFormulaRow = 0;
    return amount;
  }
  return FormulaRowAllowance(r, in);
}

double StateTaxBeforeCredits(PayCalcRecord& r, char (&mainCode)[5], const StateInputs& in, bool workState) {
  if (HasPrefix(workState ? mainCode : r.stateTableCode, "CA")) {
    SetCode(mainCode, "CA  ");
    SetKey(r.stateKey, "CA  ", 'A', r.stateStatus);
    r.taxableAmount =
        IsCaliforniaUntaxed(in.wages, in.allowances, r.stateStatus) ? 0 : in.wages - r.stateAllowanceAmount;
  } else {
    r.taxableAmount = in.wages - r.stateAllowanceAmount - (HasPrefix(mainCode, "IA") ? in.federal : 0);
  }
  r.stateByBrackets = TaxedByBrackets(mainCode, in, r.stateStatus) ? 1 : 0;
  if (!(r.taxableAmount > 0)) return 0;
  if (r.stateByBrackets == 0) {
    if (HasPrefix(mainCode, "AZ")) return RoundHalfUp(r.federalTax * in.allowances / 100, 2);
    return RoundHalfUp(OwnYearlyTax(mainCode, r.taxableAmount, in) / r.periodsPerYear, 2);
  }
  if (r.stateAllowances == kOnlyExtra) return 0;
  const BracketQuery q{r.stateKey, mainCode, r.statePeriod, true, r.stateStatus, true, 0};
  const BracketResult bracket = BracketTax(r, q, r.taxableAmount);
  if (!bracket.found) return 0;
  const double yearly = workState && HasPrefix(mainCode, "MD") ? bracket.tax * 1.5 : bracket.tax;
  return RoundHalfUp(yearly / r.periodsPerYear, 2);
}

double StateCreditOf(const char* code, const char* tableCode, const StateInputs& in, double* tax, bool delaware) {
  const double a = in.allowances;
  const int n = in.periods;
  if (HasPrefix(code, "AR")) return RoundHalfUp(a * 20 / n, 2);
  if (HasPrefix(code, "CA")) return RoundHalfUp(a * 99 / n, 2);
  if (delaware && HasPrefix(code, "DE")) return a * 110 / n;
  if (HasPrefix(code, "IA")) return a != 0 ? a * 40 / n : 0;
  if (HasPrefix(code, "KY")) return a * 20 / n;
  if (HasPrefix(code, "OR")) return a * 169 / n;
  if (HasPrefix(code, "WI")) return RoundHalfUp(a * 20 / n, 2);
  if (HasPrefix(code, "CT")) *tax *= 1 - CreditFraction(tableCode, in.stateWages);
  return 0;
}

double UtahCreditOf(const char* code, const StateInputs& in) {
  if (!HasPrefix(code, "UT")) return -1;
  double u = 0;
  if (in.status == 'M') {
    u = in.allowances * 125 + 375 - (in.wages > 18000 ? 0.013 * (in.wages - 18000) : 0);
  } else if (in.status == 'S') {
    u = in.allowances * 125 + 250 - (in.wages > 12000 ? 0.013 * (in.wages - 12000) : 0);
  }
  return u > 0 ? RoundHalfUp(u / in.periods, 2) : 0;
}

void StateCodes(PayCalcRecord& r) {
  if (HasPrefix(r.stateTableCode, "NJ") || HasPrefix(r.stateTableCode, "CT")) {
    CopyText(r.stateMainCode, r.stateTableCode);
    SetCode(r.secondTableCode, "");
    r.noSecondTable = 'Y';
  } else if (HasPrefix(r.stateTableCode, "MD")) {
    CopyText(r.secondTableCode, r.stateTableCode);
  } else if (HasPrefix(r.stateTableCode, "CA") && r.stateStatus == 'M') {
    CopyText(r.secondTableCode, r.stateTableCode);
    SetCode(r.stateMainCode, r.stateAllowances > 1 ? "CA02" : "CA01");
  } else {
    const char letters[3] = {r.stateTableCode[0], r.stateTableCode[0] != '\0' ? r.stateTableCode[1] : '\0', '\0'};
    SetCode(r.stateMainCode, letters);
    CopyText(r.secondTableCode, r.stateTableCode);
  }
}

void StateKeys(PayCalcRecord& r) {
  r.formulaStatus = r.stateStatus;
  const char period = r.stateAnnual == 'Y' ? 'A' : r.payFrequency;
  SetKey(r.stateKey, r.stateMainCode, period, r.stateByStatus == 'Y' ? r.stateStatus : ' ');
  SetKey(r.secondKey, r.secondTableCode, period, r.secondByStatus == 'Y' ? r.secondStatus : ' ');
  r.statePeriod = period;
}

void StateAllowance(PayCalcRecord& r) {
  r.stateByFormulaRow = 1;
  r.stateAllowanceAmount = StateAllowanceOf(r, r.stateMainCode, StateInputsOf(r), false);
}

void StateTax(PayCalcRecord& r) {
  const StateInputs in = StateInputsOf(r);
  double tax = StateTaxBeforeCredits(r, r.stateMainCode, in, false);
  r.stateCredit = StateCreditOf(r.stateTableCode, r.stateTableCode, in, &tax, true);
  const double utah = UtahCreditOf(r.stateMainCode, in);
  if (utah >= 0) r.stateCredit = utah;
  if (HasPrefix(r.localTableCode, "NJ")) r.healthCareWages = r.workforceWages = r.familyLeaveWages = r.disabilityWages;
  tax = tax > r.stateCredit ? tax - r.stateCredit : 0;
  r.stateTax = r.stateAllowances == kOnlyExtra ? r.stateExtra : tax + r.stateExtra;
  for (const char* whole : {"CO", "IA", "ID", "MO", "MS", "MT", "NC", "ND", "OK", "PR"}) {
    if (HasPrefix(r.stateMainCode, whole)) r.stateTax = RoundHalfUp(r.stateTax, 0);
  }
  Chain(r.stateTax, r.netAfterFederal, r.netAfterState);
}

}  // namespace pay_calc
