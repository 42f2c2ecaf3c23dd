// Fuzz target of the payroll tax engine: the input makes a few payroll
// taxes with formula and bracket rows (codes from the ones the engine
// reads, periods, statuses and values taken from the input) and an
// employee's history of the wage-base taxes, stored inside one update, then
// one calculation record whose letters, codes, allowances, extras and wages
// come from the input. Every tax the engine gives back must be a finite
// number; the update is then aborted so every input starts alike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "fuzz_company.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "payroll/pay_calc_record.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_load.h"

namespace {

constexpr const char* kCodes[] = {"FED ", "EIC ", "FSOC", "FMED", "CA  ", "CA01", "CA02", "CADI", "NY  ", "NYC ",
                                  "NYDI", "NYNJ", "NJ-A", "NJUI", "NJDI", "NJHC", "NJWF", "NJFL", "CT-A", "MD  ",
                                  "MD01", "AR  ", "AR01", "MO  ", "AL  ", "OR  ", "MA  ", "LA  ", "UT  ", "AKUI"};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr char kPeriods[] = "WETMA";
constexpr char kStatuses[] = " MSHX";

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  // A decimal amount as the tables hold them: cents of up to ±21 million,
  // or a bound far beyond them.
  double Amount() {
    std::int32_t cents = 0;
    for (int k = 0; k < 4; ++k) cents = static_cast<std::int32_t>(static_cast<std::uint32_t>(cents) << 8 | Byte());
    if ((cents & 0xFF) == 0xFF) return 99999999.99;
    return cents / 100.0;
  }
  char Letter(const char* letters) { return letters[Byte() % std::strlen(letters)]; }
  const char* Code() { return kCodes[Byte() % kCodeCount]; }
};

TaxTableContents Tables(Input& in) {
  TaxTableContents contents;
  contents.year = 2026;
  contents.month = contents.day = 1;
  const int taxes = in.Byte() % 12;
  for (int t = 0; t < taxes; ++t) {
    TaxTableTax tax;
    tax.code = in.Code();
    tax.tableCode = in.Code();
    tax.name = "Fuzz";
    const std::uint8_t flags = in.Byte();
    tax.annual = (flags & 1) != 0;
    tax.byStatus = (flags & 2) != 0;
    tax.area = (flags & 4) != 0 ? 'S' : 'L';
    const int rows = in.Byte() % 6;
    for (int k = 0; k < rows; ++k) {
      TaxTableRow row;
      row.period = in.Letter(kPeriods);
      row.status = in.Letter(kStatuses);
      for (double& value : row.values) value = in.Amount();
      ((in.Byte() & 1) != 0 ? tax.formulas : tax.brackets).push_back(row);
    }
    contents.taxes.push_back(tax);
  }
  return contents;
}

void History(Input& in, std::int32_t card) {
  for (const char* code : {"FSOC", "FMED", "CADI", "NJUI"}) {
    const std::int32_t tax = PayrollTax_FindByCode(code);
    if (tax == 0 || (in.Byte() & 1) == 0) continue;
    std::int32_t category = 0;
    NewRecord(kRecordTypePayrollCategory, payroll_category::kTaxes, &category);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    PutField<std::int16_t>(c, payroll_category::kTypeCode, payroll_category::kTaxes);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    PutField<std::int32_t>(UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize), payroll_tax::kCategory,
                           category);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    AddToPayrollHistory(card, category, 0, in.Amount(), 0);
    AddToPayrollHistory(card, category, 2, in.Amount(), 0);
  }
}

PayCalcRecord Record(Input& in, std::int32_t card) {
  PayCalcRecord r;
  std::memset(&r, 0, sizeof r);
  std::snprintf(r.employeeKey, sizeof r.employeeKey, "%-9d", card);
  r.eicEligible = in.Letter("YN");
  r.payFrequency = in.Letter(kPeriods);
  r.federalStatus = r.eicStatus = in.Letter(kStatuses);
  r.stateStatus = in.Letter(kStatuses);
  r.secondStatus = in.Letter(kStatuses);
  r.medicareApplies = r.socialSecurityApplies = r.disabilityApplies = r.unemploymentApplies = 'Y';
  r.noSecondTable = r.railroadTier1Applies = r.railroadTier2Applies = 'N';
  std::snprintf(r.stateTaxCode, sizeof r.stateTaxCode, "%s", in.Code());
  std::snprintf(r.stateMainCode, sizeof r.stateMainCode, "%.2s  ", r.stateTaxCode);
  std::snprintf(r.localTaxCode, sizeof r.localTaxCode, "%s", in.Code());
  r.federalAllowances = static_cast<std::int16_t>(in.Byte() % 101);
  r.secondAllowances = static_cast<std::int16_t>(in.Byte() % 101);
  r.stateAllowances = in.Byte() % 101;
  r.federalExtra = in.Amount();
  r.stateExtra = in.Amount();
  r.secondExtra = in.Amount();
  r.grossWages = r.localGrossWages = in.Amount();
  for (double* wages : {&r.federalWages, &r.stateWages, &r.secondWages, &r.medicareWages, &r.socialSecurityWages,
                        &r.futaWages, &r.unemploymentWages, &r.disabilityWages}) {
    *wages = (in.Byte() & 1) != 0 ? r.grossWages : in.Amount();
  }
  return r;
}

void RunOnTables(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) __builtin_trap();
  StoreTaxTables(Tables(in));
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, 3, &card);
  UseRecordAtLeast(kRecordTypeCard, card, 448);
  ReleaseRecord(kRecordTypeCard, card);
  History(in, card);
  PayCalcRecord r = Record(in, card);
  PayCalc_RunEmployeeTaxes(r);
  for (double tax : {r.federalTax, r.eicAmount, r.medicareTax, r.socialSecurityTax, r.stateTax, r.secondStateTax,
                     r.localTax, r.unemploymentTax, r.disabilityTax, r.healthCareTax, r.workforceTax,
                     r.familyLeaveTax}) {
    if (!std::isfinite(tax)) __builtin_trap();
  }
  ProgramFailureFlag = 0;
  MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = 0;
  if (CountUsedRecords() != 0 || GetUpdateNesting() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4) fuzzcompany::RunInput(data, size, nullptr, nullptr, RunOnTables);
  return 0;
}
