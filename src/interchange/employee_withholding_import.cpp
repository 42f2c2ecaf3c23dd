// The withholding fields of the employee card import: the two payroll tax
// references (the tax at 312 by its code among the taxes of list 48, the
// tax at 308 among those of list 49), the allowances and extra withholding
// of the three withholding levels, and the termination reason and texts.
// Values are stored through the employee's own pay services, after the
// record's card fields, so that the pay fields that follow find the taxes
// in place.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "cards/card_fields.h"
#include "cards/employee_payroll.h"
#include "cards/employee_termination.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kTaxAt312List = 48;
constexpr std::int16_t kTaxAt308List = 49;

// A payroll tax reference: its list, its off warnings (switch A, switch B)
// and the warning of a code that is refused or names no tax of the list.
struct TaxField {
  std::int16_t field;
  std::int16_t list;
  std::int32_t offA;
  std::int32_t offB;
  std::int32_t refused;
};
constexpr TaxField kTaxFields[] = {{172, kTaxAt312List, 634, 635, 636}, {173, kTaxAt308List, 637, 638, 642}};
constexpr std::int32_t kNoTaxWhileOneHeld = 639;
constexpr std::int32_t kNoTaxCodeGiven = 641;
constexpr std::int32_t kTaxNotTaken = 640;

// A withholding value of a level: allowances or extra withholding, read as
// a count, an amount or (the state allowance) by the state tax's name.
enum class Withholding { kCount, kAmount, kStateAllowance };
struct WithholdingField {
  std::int16_t field;
  Withholding read;
  PayValue value;
  std::int32_t level;
  std::int32_t offA;
  std::int32_t offB;
  std::int32_t refused;
  std::int32_t noTax0;
  std::int32_t noTax1;
};
constexpr WithholdingField kWithholdingFields[] = {
    {194, Withholding::kCount, PayValue::kAllowances, 0, 750, 751, 755, 752, 753},
    {195, Withholding::kAmount, PayValue::kExtraWithholding, 0, 756, 757, 761, 758, 759},
    {197, Withholding::kStateAllowance, PayValue::kAllowances, 1, 772, 773, 778, 774, 775},
    {198, Withholding::kAmount, PayValue::kExtraWithholding, 1, 779, 780, 785, 781, 782},
    {200, Withholding::kCount, PayValue::kAllowances, 2, 796, 797, 802, 798, 799},
    {201, Withholding::kAmount, PayValue::kExtraWithholding, 2, 803, 804, 809, 805, 806},
};

// A termination text: its length, its cut and refused warnings and the
// warning of an employee without a termination date.
struct TerminationText {
  std::int16_t field;
  std::int32_t length;
  std::int32_t cut;
  std::int32_t refused;
  std::int32_t notTerminated;
};
constexpr std::int16_t kReasonField = 210;
constexpr std::int32_t kReasonWithoutDate = 863;
constexpr TerminationText kTerminationTexts[] = {{209, kTerminationTextLength, 857, 858, 859},
                                                 {211, kTerminationNotesLength, 864, 865, 866}};

template <typename Rule, std::size_t N>
const Rule* FindRule(const Rule (&rules)[N], std::int16_t field) {
  for (const Rule& rule : rules) {
    if (rule.field == field) return &rule;
  }
  return nullptr;
}

// The tax of a record list whose four-character code the text gives
// (blank-padded); 0 for none.
std::int32_t TaxOfListWithCode(std::int16_t list, const std::string& text) {
  char code[5] = "    ";
  std::memcpy(code, text.data(), std::min<std::size_t>(4, text.size()));
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  const std::int32_t* block = RecordListBlock(list);
  for (std::int32_t i = 0; block != nullptr && i < RecordListCount(list); ++i) {
    const std::uint8_t* tax = UseRecordAtLeast(payroll_tax::kRecordType, block[i], payroll_tax::kName);
    if (tax == nullptr) continue;
    const bool same = std::memcmp(tax + payroll_tax::kCode, code, 4) == 0;
    ReleaseRecord(payroll_tax::kRecordType, block[i]);
    if (same) return block[i];
  }
  return 0;
}

bool ReadTaxField(const TaxField& rule, const std::string& text, CardImportRecord& r) {
  if (EmployeePayrollOff(rule.offA, rule.offB)) return false;
  if (text.empty()) {
    NoteImportError(kNoTaxCodeGiven);
    return false;
  }
  AllowAnyImportChars(4);
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk) {
    NoteImportError(rule.refused);
    return false;
  }
  const std::int32_t tax = TaxOfListWithCode(rule.list, checked.c_str());
  // The tax at 312 must be found; the one at 308 may name none.
  if (tax == 0 && rule.field == 172) {
    NoteImportError(rule.refused);
    return false;
  }
  r.numbers[rule.field] = tax;
  return true;
}

bool ReadNumberText(std::string text, std::int32_t width, std::int32_t decimals, bool whole, double* value) {
  if (whole) {
    if (text.empty() || text.size() > static_cast<std::size_t>(width)) return false;
    for (char c : text) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    }
    *value = std::stod(text);
    return true;
  }
  AllowAmountImportChars(width, true, false);
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, decimals) == 0) return false;
  *value = RoundToDecimals(decimals, ParsedNumberValue);
  return *value >= 0;
}

bool ReadWithholdingField(const WithholdingField& rule, const std::string& text, CardImportRecord& r) {
  if (EmployeePayrollOff(rule.offA, rule.offB)) return false;
  if (rule.read == Withholding::kStateAllowance) {
    r.texts[rule.field] = text;
    return true;
  }
  double value = 0;
  const bool count = rule.read == Withholding::kCount;
  if (!ReadNumberText(text, count ? 3 : 16, count ? 0 : 2, count, &value)) {
    NoteImportError(rule.refused);
    return false;
  }
  r.numbers[rule.field] = value;
  return true;
}

bool HasTerminationDate(std::int32_t card) { return Card_GetLong(card, card::kTermination) != 0; }

void WriteWithholding(std::int32_t card, const CardImportRecord& r) {
  for (const WithholdingField& f : kWithholdingFields) {
    if (!r.Has(f.field) || !EmployeeTaxesInPlace(card, f.noTax0, f.noTax1)) continue;
    double value = r.Number(f.field);
    if (f.read == Withholding::kStateAllowance &&
        !ParseStateAllowance(Card_GetLong(card, card::kTaxRef312), r.Text(f.field), &value)) {
      continue;
    }
    Employee_StorePayValue(card, f.value, f.level, value);
  }
}

// The termination reason and texts belong to an employee with a
// termination date.
void WriteTermination(std::int32_t card, const CardImportRecord& r) {
  if (!r.Has(209) && !r.Has(kReasonField) && !r.Has(211)) return;
  EmployeeTermination termination;
  if (!EmployeeTermination_Load(card, &termination)) return;
  if (!HasTerminationDate(card)) {
    for (const TerminationText& t : kTerminationTexts) {
      if (r.Has(t.field)) NoteImportError(t.notTerminated);
    }
    if (r.Has(kReasonField)) NoteImportError(kReasonWithoutDate);
    return;
  }
  if (r.Has(kReasonField)) termination.reason = static_cast<std::int16_t>(r.Number(kReasonField));
  if (r.Has(209)) termination.text = r.Text(209);
  if (r.Has(211)) termination.notes = r.Text(211);
  EmployeeTermination_Store(card, termination);
}

}  // namespace

bool EmployeeTaxesInPlace(std::int32_t card, std::int32_t noTax0, std::int32_t noTax1) {
  if (Card_GetLong(card, card::kTaxRef312) == 0) {
    NoteImportError(noTax0);
    return false;
  }
  if (Card_GetLong(card, card::kTaxRef308) == 0) {
    NoteImportError(noTax1);
    return false;
  }
  return true;
}

bool ParseStateAllowance(std::int32_t stateTax, const std::string& text, double* value) {
  const std::string name = PayrollTax_GetName(stateTax).c_str();
  const bool percent = name.rfind("AZ", 0) == 0;
  const bool amount = name.rfind("MS", 0) == 0;
  bool read = false;
  if (percent) {
    AllowPercentImportChars(13, true, false);
    sys::CString checked(text.c_str());
    read = CheckImportFieldChars(checked) == kImportFieldOk && ParseFractionNumber(checked, 3) != 0;
    if (read) *value = RoundToDecimals(3, ParsedNumberValue);
  } else {
    read = ReadNumberText(text, amount ? 13 : 3, 2, !amount, value);
  }
  if (!read || *value < 0) {
    NoteImportError(778);
    return false;
  }
  return true;
}

bool ReadEmployeeWithholdingField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled) {
  *handled = true;
  if (const TaxField* rule = FindRule(kTaxFields, field); rule != nullptr) return ReadTaxField(*rule, text, r);
  if (const WithholdingField* rule = FindRule(kWithholdingFields, field); rule != nullptr) {
    return ReadWithholdingField(*rule, text, r);
  }
  if (const TerminationText* rule = FindRule(kTerminationTexts, field); rule != nullptr) {
    std::string value = text;
    if (!CheckAnyImportText(value, rule->length, rule->cut, rule->refused)) return false;
    r.texts[field] = value;
    return true;
  }
  *handled = false;
  return false;
}

void WriteEmployeeTaxFields(std::int32_t card, const CardImportRecord& r) {
  if (r.Has(172)) Employee_SetTaxReference(card, true, static_cast<std::int32_t>(r.Number(172)));
  if (!r.Has(173)) return;
  const auto tax = static_cast<std::int32_t>(r.Number(173));
  const std::int32_t held = Card_GetLong(card, card::kTaxRef308);
  if (tax == 0 && held != 0) {
    NoteImportError(kNoTaxWhileOneHeld);
  } else if (tax != held && !Employee_SetTaxReference(card, false, tax)) {
    NoteImportError(kTaxNotTaken);
  }
}

void WriteEmployeeWithholdingFields(std::int32_t card, const CardImportRecord& r) {
  WriteWithholding(card, r);
  WriteTermination(card, r);
}
