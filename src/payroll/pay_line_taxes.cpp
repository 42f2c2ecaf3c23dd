// A paycheck's wage bases, tax lines, mirrored lines and net pay; see
// pay_line_taxes.h.
#include "payroll/pay_line_taxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"

namespace {

constexpr std::int16_t kPayFrequencyLetters = 564;  // + a tax's filing-status list: the status names
constexpr std::int16_t kLookupAnyTax = 57;
constexpr std::int16_t kLookupFirstTax = 48;
constexpr std::int16_t kLookupSecondTax = 49;
constexpr std::uint32_t kStatusListShift = 2;
constexpr std::uint32_t kStatusListMask = 15;
constexpr std::uint32_t kAreaMask = 3;
constexpr std::uint32_t kAreaLocal = 2;

// Withholding levels of the card's filing status, allowances and extras.
constexpr int kFederal = 0;
constexpr int kState = 1;
constexpr int kSecond = 2;

struct EmployeeCard {
  std::int16_t frequency = 0;
  std::int16_t status[3] = {};
  double allowances[3] = {};
  double extra[3] = {};
  std::int32_t firstTax = 0;
  std::int32_t secondTax = 0;
};

bool ReadEmployeeCard(std::int32_t employee, EmployeeCard* card) {
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return false;
  card->frequency = GetField<std::int16_t>(r, card::kLayout);
  for (int level = 0; level < 3; ++level) {
    card->status[level] = GetField<std::int16_t>(r, card::kFilingStatus + 2 * level);
    card->allowances[level] = GetField<double>(r, card::kAllowances + 8 * level);
    card->extra[level] = GetField<double>(r, card::kExtraWithholding + 8 * level);
  }
  card->firstTax = GetField<std::int32_t>(r, card::kTaxRef312);
  card->secondTax = GetField<std::int32_t>(r, card::kTaxRef308);
  ReleaseRecord(kRecordTypeCard, employee);
  return true;
}

bool IsMarker(std::int32_t entry) { return IsPayLineMarker(entry < 0 ? -entry : entry); }

double LineAmount(const TransactionLine& line) { return RoundToDecimals(2, line.debit - line.credit); }

// Sets a line's two sides, and its single job allocation with them.
void SetSides(TransactionLine& line, double debit, double credit) {
  if (line.debit == debit && line.credit == credit) return;
  line.debit = debit;
  line.credit = credit;
  if (line.jobAllocations != nullptr && AllocationCount(line.jobAllocations) == 1) {
    line.jobAllocations[0].debit = debit;
    line.jobAllocations[0].credit = credit;
  }
}

// The status index after its adjustment to the list: list 1 holds two
// statuses, lists 2 and 3 take the fourth as the third.
std::int32_t AdjustedStatusIndex(std::int32_t index, std::int32_t list) {
  if (index < 2) return index;
  if (list == 1) return 1;
  if ((list == 2 || list == 3) && index == 3) return 2;
  return index;
}

std::int32_t StatusListOf(std::int32_t tax) {
  return static_cast<std::int32_t>((PayrollTax_GetFlagWord(tax) >> kStatusListShift) & kStatusListMask);
}

// The first letter of the status name; a leading 'O' (other) is 'X'. NUL
// for a name that is empty.
char StatusLetter(std::int32_t list, std::int32_t index) {
  const sys::CString name = GetIndString(kPayFrequencyLetters + list, AdjustedStatusIndex(index, list) + 1);
  const char letter = name.c_str()[0];
  return letter == 'O' ? 'X' : letter;
}

// The letter of a tax's status list for the card's status index, or the
// default when the tax keeps no list or the name is empty.
char LetterOfTax(std::int32_t tax, std::int16_t index, char otherwise) {
  const std::int32_t list = StatusListOf(tax);
  if (list == 0) return otherwise;
  const char letter = StatusLetter(list, index);
  return letter == '\0' ? otherwise : letter;
}

// The text cut to the field, which always ends in a 0.
template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string TaxCode(std::int32_t tax) { return tax > 0 ? PayrollTax_GetName(tax).c_str() : std::string(); }

bool HasEarnedIncomeCredit(std::int32_t employee) {
  const std::int32_t category = PayrollTax_GetCategory(PayrollTax_FindByCode("EIC "));
  if (category == 0) return false;
  const std::vector<std::int32_t> own = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee);
  return std::find(own.begin(), own.end(), category) != own.end();
}

void FillWages(PayCalcRecord& r, const PayLineBases& b) {
  r.grossWages = r.localGrossWages = b.taxable[0];
  r.federalWages = b.taxable[1];
  r.stateWages = b.taxable[2];
  r.secondWages = b.taxable[3];
  r.medicareWages = b.taxable[4];
  r.socialSecurityWages = b.taxable[5];
  r.futaWages = b.taxable[6];
  r.unemploymentWages = b.taxable[7];
  r.disabilityWages = b.taxable[8];
}

double NotNegative(double x) { return x < 0 ? 0 : x; }

void WriteStateTaxes(TransactionLine* lines, const PayCalcRecord& r) {
  const double state = NotNegative(r.stateTax);
  const double second = NotNegative(r.secondStateTax);
  const std::string code(r.stateTaxCode);
  const std::string letters = code.substr(0, std::min<std::size_t>(2, code.size()));
  if (letters == "NJ" || letters == "CT") {
    SetPaycheckTaxAmount(lines, kLookupFirstTax, code.c_str(), state);
  } else if (letters == "MD") {
    SetPaycheckTaxAmount(lines, kLookupFirstTax, code.c_str(), state + second);
  } else {
    if (code.size() > 2 && code[2] != ' ') SetPaycheckTaxAmount(lines, kLookupFirstTax, code.c_str(), second);
    SetPaycheckTaxAmount(lines, kLookupFirstTax, letters.c_str(), state);
  }
}

}  // namespace

std::uint32_t PayrollCategory_GetFlagWord(std::int32_t category) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kSize) : nullptr;
  if (r == nullptr) return 0;
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return flags;
}

std::int32_t TaxCategoryKind(std::int32_t category) {
  const std::uint32_t flags = PayrollCategory_GetFlagWord(category);
  for (std::int32_t kind = 1; kind <= 8; ++kind) {
    if ((flags & (1u << kind)) != 0) return kind;
  }
  return 0;
}

PayLineBases ComputeWageBases(const Paycheck& paycheck) {
  PayLineBases bases;
  const std::int32_t count = LineCount(paycheck.lines);
  for (std::size_t i = 0; i < paycheck.entries.size(); ++i) {
    const std::int32_t entry = paycheck.entries[i];
    if (PayrollCategory_GetTypeCode(entry) != payroll_category::kWages) break;
    const auto line = static_cast<std::int32_t>(i + 1);
    if (entry <= 0 || IsMarker(entry) || line >= count) continue;
    const double x = LineAmount(paycheck.lines[line]);
    if (x == 0) continue;
    for (double& base : bases.gross) base += x;
    for (std::int32_t tax : LoadIdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, entry)) {
      if (PayrollCategory_GetTypeCode(tax) != payroll_category::kTaxes) continue;
      const std::int32_t kind = TaxCategoryKind(tax);
      if (kind > 0) bases.gross[kind] -= x;
    }
  }
  std::copy(std::begin(bases.gross), std::end(bases.gross), std::begin(bases.taxable));
  return bases;
}

PayCalcRecord EmployeeTaxInputs(std::int32_t employee, const PayLineBases& bases) {
  PayCalcRecord r;
  std::memset(&r, 0, sizeof r);
  EmployeeCard card;
  ReadEmployeeCard(employee, &card);
  std::snprintf(r.employeeKey, sizeof r.employeeKey, "%-9d", employee);
  r.eicEligible = HasEarnedIncomeCredit(employee) ? 'Y' : 'N';
  r.payFrequency = GetIndString(kPayFrequencyLetters, card.frequency).c_str()[0];

  char federal = 'S';
  const std::int32_t federalTax = PayrollTax_FindByCode("FED ");
  if (federalTax != 0) federal = StatusListOf(federalTax) == 0 ? ' ' : LetterOfTax(federalTax, card.status[kFederal], 'S');
  r.federalStatus = r.eicStatus = federal;
  const char stateDefault = federal == 'X' ? 'M' : federal;

  const std::string stateCode = TaxCode(card.firstTax);
  PutText(r.stateTaxCode, stateCode);
  PutText(r.stateMainCode, stateCode.substr(0, std::min<std::size_t>(2, stateCode.size())) + "  ");
  r.stateStatus = stateDefault;
  if (const std::int32_t stateTax = PayrollTax_FindByCode(r.stateMainCode); stateTax != 0) {
    r.stateStatus = LetterOfTax(stateTax, card.status[kState], stateDefault);
    r.stateAllowances = card.allowances[kState];
    r.stateExtra = card.extra[kState];
  }
  r.secondStatus = stateDefault;
  const std::int32_t secondTax = PayrollTax_FindByCode(PayrollTax_GetCompanionCode(card.firstTax).c_str());
  if (secondTax != 0 && (PayrollTax_GetFlagWord(secondTax) & kAreaMask) == kAreaLocal) {
    r.secondStatus = LetterOfTax(secondTax, card.status[kSecond], stateDefault);
    r.secondAllowances = static_cast<std::int16_t>(card.allowances[kSecond]);
    r.secondExtra = card.extra[kSecond];
  }
  const std::string localCode = TaxCode(card.secondTax);
  PutText(r.localTaxCode, localCode.size() > 2 && localCode[2] != ' '
                              ? std::string(PayrollTax_GetCompanionCode(card.secondTax).c_str())
                              : localCode);
  r.federalAllowances = static_cast<std::int16_t>(card.allowances[kFederal]);
  r.federalExtra = card.extra[kFederal];
  r.medicareApplies = r.socialSecurityApplies = r.disabilityApplies = r.unemploymentApplies = 'Y';
  r.noSecondTable = r.railroadTier1Applies = r.railroadTier2Applies = 'N';
  FillWages(r, bases);
  return r;
}

void BuildPayrollTaxLines(const Paycheck& paycheck, const PayLineBases& bases) {
  if (paycheck.employee == 0 || LineCount(paycheck.lines) < 2) return;
  PayCalcRecord r = EmployeeTaxInputs(paycheck.employee, bases);
  PayCalc_RunEmployeeTaxes(r);
  TransactionLine* lines = paycheck.lines;
  SetPaycheckTaxAmount(lines, kLookupAnyTax, "FED ", NotNegative(r.federalTax));
  SetPaycheckTaxAmount(lines, kLookupAnyTax, "EIC ", r.eicAmount > 0 ? 0 : r.eicAmount);
  SetPaycheckTaxAmount(lines, kLookupAnyTax, "FMED", NotNegative(r.medicareTax));
  SetPaycheckTaxAmount(lines, kLookupAnyTax, "FSOC", NotNegative(r.socialSecurityTax));
  const std::string state(r.localTaxCode, strnlen(r.localTaxCode, 2));
  const struct {
    const char* suffix;
    double tax;
  } stateTaxes[] = {{"UI", r.unemploymentTax}, {"DI", r.disabilityTax}, {"HC", r.healthCareTax},
                    {"WF", r.workforceTax}};
  for (const auto& t : stateTaxes) SetPaycheckTaxAmount(lines, kLookupAnyTax, (state + t.suffix).c_str(), NotNegative(t.tax));
  if (state == "NJ") SetPaycheckTaxAmount(lines, kLookupAnyTax, "NJFL", NotNegative(r.familyLeaveTax));
  WriteStateTaxes(lines, r);
  if (strnlen(r.localTaxCode, 4) > 2 && r.localTaxCode[2] != ' ') {
    SetPaycheckTaxAmount(lines, kLookupSecondTax, r.localTaxCode, NotNegative(r.localTax));
  }
}

void SetPaycheckTaxAmount(TransactionLine* lines, std::int32_t lookupKind, const char* code, double amount) {
  std::string own(code);
  if (lookupKind == kLookupFirstTax || lookupKind == kLookupSecondTax) {
    const std::int32_t listed = lookupKind == kLookupFirstTax ? FindFirstTaxByCode(code) : FindSecondTaxByCode(code);
    if (listed == 0) return;
    own = PayrollTax_GetCompanionCode(listed).c_str();
  }
  const std::int32_t category = PayrollTax_GetCategory(PayrollTax_FindByCode(own.c_str()));
  if (category == 0) return;
  const double rounded = RoundToDecimals(2, amount);
  const std::int32_t count = LineCount(lines);
  for (std::int32_t i = 0; i < count; ++i) {
    if (lines[i].payrollCategory != category) continue;
    SetSides(lines[i], rounded < 0 ? -rounded : 0, rounded < 0 ? 0 : rounded);
  }
}

void UpdateMirrorsAndNet(const Paycheck& paycheck) {
  TransactionLine* lines = paycheck.lines;
  const std::int32_t count = LineCount(lines);
  if (count == 0) return;
  for (std::size_t i = 1; i < paycheck.entries.size() && static_cast<std::int32_t>(i) + 1 < count; ++i) {
    const std::int32_t entry = paycheck.entries[i];
    if (entry >= 0 || IsMarker(entry)) continue;
    TransactionLine& mirror = lines[i + 1];
    const TransactionLine& own = lines[i];
    mirror.quantity = RoundToDecimals(3, -own.quantity);
    SetSides(mirror, own.credit, own.debit);
  }
  double net = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    net = RoundToDecimals(2, net + (lines[i].credit != 0 ? -lines[i].credit : lines[i].debit));
  }
  SetSides(lines[0], net < 0 ? -net : 0, net < 0 ? 0 : net);
}
