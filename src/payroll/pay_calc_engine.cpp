// The tax engine's order of steps, its set-up, periods a year, rounding,
// the net-pay chain and the row reads every step shares.
#include <cctype>
#include <cmath>
#include <cstring>

#include "data/updates.h"
#include "payroll/kept_tax_tables.h"
#include "payroll/pay_calc_steps.h"
#include "payroll/tax_table_rows.h"

namespace pay_calc {

namespace {

constexpr std::uint32_t kAnnualBit = 0x40;
constexpr std::uint32_t kByStatusBits = 0x3C;
constexpr double kDefaultSocialSecurityBase = 55500.00;
constexpr double kDefaultSocialSecurityRate = 6.2;
constexpr double kDefaultMedicareBase = 130200.00;
constexpr double kDefaultMedicareRate = 1.45;
constexpr double kDefaultUnemploymentBase = 7000.00;

std::uint32_t FlagWordOf(const char* code) { return TaxTables_TaxOfCode(code).flags; }

void UpperCase(char (&code)[5]) {
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The wage base and rate of the code's first row; the defaults when none.
void ReadWageBase(const char* code, double* base, double* rate, double defaultBase, double defaultRate) {
  *base = defaultBase;
  *rate = defaultRate;
  if (TaxTable_Lookup(code, kBracketSlot, 0) != 0) return;
  double values[5] = {};
  TaxTable_ReadValues(kBracketSlot, values);
  *base = values[1];
  *rate = values[3];
}

void ReadStateWageBase(const PayCalcRecord& r, const char* suffix, double* base, double* rate, double defaultBase) {
  char code[5] = {r.localTaxCode[0], r.localTaxCode[1], suffix[0], suffix[1], '\0'};
  ReadWageBase(code, base, rate, defaultBase, 0);
}

// The code and flags of a tax record: its own code (local) or its table code (state).
bool TaxRecordCode(const char* code, bool tableCode, char (&into)[5], char* annual) {
  const KeptTax tax = TaxTables_TaxOfCode(code);
  if (tax.id == 0) return false;
  CopyText(into, tableCode ? tax.companion.c_str() : tax.code.c_str());
  UpperCase(into);
  *annual = (tax.flags & kAnnualBit) != 0 ? 'Y' : 'N';
  return true;
}

}  // namespace

void SetCode(char (&field)[5], const char* text) {
  std::size_t n = 0;
  for (; n < 4 && text[n] != '\0'; ++n) field[n] = text[n];
  for (; n < 4; ++n) field[n] = ' ';
  field[4] = '\0';
}

bool HasPrefix(const char* code, const char* letters) {
  return code[0] == letters[0] && code[0] != '\0' && code[1] == letters[1];
}

bool IsStateCodeAlone(const char* code) {
  const std::size_t n = strnlen(code, 4);
  return (n < 3 || code[2] == ' ') && (n < 4 || code[3] == ' ');
}

bool SameState(const char* code, const char* otherCodeAtThird) {
  return strnlen(otherCodeAtThird, 4) >= 4 && code[0] == otherCodeAtThird[2] && code[0] != '\0' &&
         code[1] == otherCodeAtThird[3];
}

int PeriodsOfFrequency(char frequency) {
  switch (frequency) {
    case 'W': return 52;
    case 'E': return 26;
    case 'T': return 24;
    case 'M': return 12;
    default: return 1;
  }
}

char AnnualFlagOf(const char* code) { return (FlagWordOf(code) & kAnnualBit) != 0 ? 'Y' : 'N'; }

char ByStatusFlagOf(const char* code) { return (FlagWordOf(code) & kByStatusBits) != 0 ? 'Y' : 'N'; }

void Chain(double& tax, double before, double& after) {
  after = before - (tax > 0 ? tax : 0);
  if (after < 0) {
    tax = before;
    after = 0;
  }
}

bool ReadFormulaRow(PayCalcRecord& r, const char* key) {
  if (TaxTable_Lookup(key, kFormulaSlot, 0) != 0) return false;
  double values[5] = {};
  TaxTable_ReadValues(kFormulaSlot, values);
  r.rowFixedAmount = values[0];
  r.rowPerAllowance = values[1];
  r.rowPercentage = values[2];
  r.rowMinimum = values[3];
  r.rowMaximum = values[4];
  return true;
}

void FormulaRowPerPeriod(PayCalcRecord& r, int periods) {
  r.rowFixedAmount = RoundHalfUp(r.rowFixedAmount / periods, 2);
  r.rowPerAllowance = RoundHalfUp(r.rowPerAllowance / periods, 2);
  if (r.rowMaximum <= kNoLimit) r.rowMaximum = RoundHalfUp(r.rowMaximum / periods, 2);
}

namespace {

void ReadBracketRow(PayCalcRecord& r) {
  double values[5] = {};
  TaxTable_ReadValues(kBracketSlot, values);
  r.rowLowerBound = values[0];
  r.rowUpperBound = values[1];
  r.rowBaseTax = values[2];
  r.rowRate = values[3];
  r.rowExcessOver = values[4];
  r.rowPeriod = TaxTable_PeriodLetter(kBracketSlot);
  r.rowStatus = TaxTable_StatusLetter(kBracketSlot);
  SetCode(r.rowCode, TaxTables_Tax(TaxTable_RowTax(kBracketSlot)).code.c_str());
}

void BracketRowPerPeriod(PayCalcRecord& r, int periods) {
  r.rowLowerBound = RoundHalfUp(r.rowLowerBound / periods, 2);
  r.rowExcessOver = RoundHalfUp(r.rowExcessOver / periods, 2);
  r.rowBaseTax = RoundHalfUp(r.rowBaseTax / periods, 2);
  if (r.rowUpperBound <= kNoLimit) r.rowUpperBound = RoundHalfUp(r.rowUpperBound / periods, 2);
}

bool Accepts(const PayCalcRecord& r, const BracketQuery& q) {
  char code[5];
  SetCode(code, q.code);
  if (std::strncmp(r.rowCode, code, 4) != 0 || r.rowPeriod != q.period) return false;
  if (!q.byStatus) return true;
  return r.rowStatus == q.status || (q.blankStatusToo && r.rowStatus == ' ');
}

}  // namespace

BracketResult BracketTax(PayCalcRecord& r, const BracketQuery& q, double amount) {
  BracketResult result;
  if (TaxTable_Lookup(q.key, kBracketSlot, 0) != 0) return result;
  result.hasRows = true;
  do {
    ReadBracketRow(r);
    if (!Accepts(r, q)) return result;
    if (q.perPeriod > 0) BracketRowPerPeriod(r, q.perPeriod);
    if (r.rowLowerBound <= amount && amount < r.rowUpperBound) {
      result.found = true;
      result.tax = (amount - r.rowExcessOver) * r.rowRate / 100 + r.rowBaseTax;
      return result;
    }
  } while (TaxTable_NextRowOfTax(kBracketSlot, 0) == 0);
  return result;
}

double YearToDate(const PayCalcRecord& r, const char* code, bool wages, bool* found) {
  char key[14];
  std::memcpy(key, r.employeeKey, 9);
  char four[5];
  SetCode(four, code);
  std::memcpy(key + 9, four, 5);
  *found = TaxTable_Lookup(key, kHistorySlot, 0) == 0;
  return *found ? TaxTable_YearToDate(wages) : 0;
}

void Setup(PayCalcRecord& r) {
  if (!TaxRecordCode(r.localTaxCode, false, r.localTableCode, &r.localAnnual)) {
    CopyText(r.localTableCode, r.localTaxCode);
    r.localAnnual = 'N';
  }
  if (TaxRecordCode(r.stateTaxCode, true, r.stateTableCode, &r.stateAnnual)) {
    r.secondByStatus = ByStatusFlagOf(r.stateTaxCode);
  } else {
    CopyText(r.stateTableCode, r.stateTaxCode);
    r.secondByStatus = r.stateAnnual = 'N';
  }
  const char stateAlone[5] = {r.stateTaxCode[0], r.stateTaxCode[0] ? r.stateTaxCode[1] : '\0', ' ', ' ', '\0'};
  r.stateByStatus = ByStatusFlagOf(stateAlone);
  r.netAvailable = r.grossWages;
  r.federalAnnual = AnnualFlagOf("FED ");
  ReadWageBase("FSOC", &r.socialSecurityWageBase, &r.socialSecurityRate, kDefaultSocialSecurityBase,
               kDefaultSocialSecurityRate);
  ReadWageBase("FMED", &r.medicareWageBase, &r.medicareRate, kDefaultMedicareBase, kDefaultMedicareRate);
  ReadStateWageBase(r, "UI", &r.unemploymentWageBase, &r.unemploymentRate, kDefaultUnemploymentBase);
  ReadStateWageBase(r, "HC", &r.healthCareWageBase, &r.healthCareRate, 0);
  ReadStateWageBase(r, "WF", &r.workforceWageBase, &r.workforceRate, 0);
  if (HasPrefix(r.localTaxCode, "NJ")) ReadWageBase("NJFL", &r.familyLeaveWageBase, &r.familyLeaveRate, 0, 0);
  ReadStateWageBase(r, "DI", &r.disabilityWageBase, &r.disabilityRate, 0);
  r.socialSecurityMaxTax = RoundHalfUp(r.socialSecurityWageBase * r.socialSecurityRate / 100, 2);
  r.medicareMaxTax = RoundHalfUp(r.medicareWageBase * r.medicareRate / 100, 2);
}

void PeriodsPerYear(PayCalcRecord& r) {
  r.periodsPerYear = static_cast<std::int16_t>(r.stateAnnual == 'Y' ? PeriodsOfFrequency(r.payFrequency) : 1);
  r.annualWages = r.periodsPerYear * r.stateWages;
}

void LocalSetup(PayCalcRecord& r) {
  if (IsStateCodeAlone(r.localTableCode)) {
    SetCode(r.localCode, "");
  } else {
    SetCode(r.localCode, r.localTableCode);
  }
  r.localPeriod = r.localAnnual == 'Y' ? 'A' : r.payFrequency;
  SetKey(r.localKey, r.localCode, r.localPeriod, '\0');
  r.periodsPerYear = static_cast<std::int16_t>(r.localAnnual == 'Y' ? PeriodsOfFrequency(r.payFrequency) : 1);
  r.annualWages = r.periodsPerYear * r.localGrossWages;
}

}  // namespace pay_calc

double RoundHalfUp(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double shifted = x * scale + 0.5;
  if (!std::isfinite(shifted)) return 0;
  return std::trunc(shifted) / scale;
}

// The steps read some fifty tax, row and history records: from one
// snapshot of the file, without a look for other users' changes at each,
// the taxes and rows kept from the last run while the file is unchanged.
void PayCalc_RunEmployeeTaxes(PayCalcRecord& r) {
  using namespace pay_calc;
  BeginHeldReads();
  BeginKeptTaxTables();
  Setup(r);
  EarnedIncomeCredit(r);
  SocialSecurity(r);
  FederalAllowance(r);
  FederalWithholding(r);
  PeriodsPerYear(r);
  StateCodes(r);
  StateKeys(r);
  StateAllowance(r);
  StateTax(r);
  SupplementaryAllowance(r);
  SupplementaryStateTax(r);
  LocalSetup(r);
  LocalAllowance(r);
  LocalTax(r);
  StateUnemployment(r);
  EndKeptTaxTables();
  EndHeldReads();
}
