// The filing statuses (193 federal, 196 state, 199 local) and the
// termination reason (210) of the employee card import. Each is read as
// the card window offers it, so that what is imported is what a person
// sees on the card:
// - a status of each level by its letter: S Single, M Married, H Head of
//   household, X or O the other status, where the filing-status list of
//   the level's tax offers it;
// - the reason by the reason's name as the termination window lists it,
//   or by its first letters where they name only one reason.
// Any other letter or name is remarked on and the stored value is kept.
#include <cstring>
#include <string>

#include "cards/employee_payroll.h"
#include "cards/employee_termination.h"
#include "core/string_lists.h"
#include "interchange/card_import_record.h"
#include "interchange/import_run.h"
#include "payroll/filing_status.h"

namespace {

// A filing status field: the level, the warnings of the payroll switches
// that are off, of a card without either payroll tax, of a letter the
// level does not offer and of an empty text.
struct FilingStatusField {
  std::int16_t field;
  std::int32_t level;
  std::int32_t offA;
  std::int32_t offB;
  std::int32_t noTax0;
  std::int32_t noTax1;
  std::int32_t unknown;
  std::int32_t empty;
};
constexpr FilingStatusField kFilingStatusFields[] = {
    {193, 0, 741, 742, 743, 744, 745, 748},
    {196, 1, 762, 763, 764, 765, 768, 770},
    {199, 2, 786, 787, 788, 789, 792, 794},
};
// A stored status is its letter's place here under every list.
constexpr char kStoredLetters[] = "SMHX";

constexpr std::int16_t kReasonField = 210;
constexpr std::int32_t kReasonEmpty = 860;
constexpr std::int32_t kReasonUnknown = 861;
constexpr std::int32_t kReasonUnknownOnUpdate = 862;
constexpr std::int16_t kMostReasons = 32;

const FilingStatusField* FindFilingStatus(std::int16_t field) {
  for (const FilingStatusField& f : kFilingStatusFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

// The reason (from 0) the text names: a reason's whole name, or the start
// of exactly one reason's name, case ignored; -1 for none.
std::int16_t ReasonNamed(const std::string& text) {
  const std::string wanted = UpperCaseText(text);
  std::int16_t found = -1;
  for (std::int16_t item = 1; item <= kMostReasons; ++item) {
    const std::string name = UpperCaseText(GetIndString(kTerminationReasons, item).c_str());
    if (name.empty()) break;
    if (name == wanted) return static_cast<std::int16_t>(item - 1);
    if (name.rfind(wanted, 0) != 0) continue;
    if (found >= 0) return -1;
    found = static_cast<std::int16_t>(item - 1);
  }
  return found;
}

bool ReadReason(const std::string& text, CardImportRecord& r) {
  if (text.empty()) {
    NoteImportError(kReasonEmpty);
    return false;
  }
  const std::int16_t reason = ReasonNamed(text);
  if (reason < 0) {
    NoteImportError(ImportSettings.duplicateOption == 1 ? kReasonUnknownOnUpdate : kReasonUnknown);
    return false;
  }
  r.numbers[kReasonField] = reason;
  return true;
}

}  // namespace

bool ReadEmployeeStatusField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled) {
  *handled = true;
  if (field == kReasonField) return ReadReason(text, r);
  const FilingStatusField* rule = FindFilingStatus(field);
  if (rule == nullptr) {
    *handled = false;
    return false;
  }
  if (EmployeePayrollOff(rule->offA, rule->offB)) return false;
  r.texts[field] = UpperCaseText(text.substr(0, 1));
  return true;
}

void WriteEmployeeFilingStatuses(std::int32_t card, const CardImportRecord& r) {
  for (const FilingStatusField& f : kFilingStatusFields) {
    if (!r.Has(f.field) || !EmployeeTaxesInPlace(card, f.noTax0, f.noTax1)) continue;
    const std::string letter = r.Text(f.field);
    if (letter.empty()) {
      NoteImportError(f.empty);
      continue;
    }
    const char* at = std::strchr(kStoredLetters, letter[0] == 'O' ? 'X' : letter[0]);
    const std::int32_t list = Employee_FilingStatusList(card, f.level);
    const auto stored = static_cast<std::int16_t>(at != nullptr ? at - kStoredLetters : -1);
    if (stored < 0 || FilingStatusLetter(list, stored) != *at) {
      NoteImportError(f.unknown);
      continue;
    }
    Employee_SetFilingStatus(card, f.level, ShownFilingStatus(stored, list));
  }
}
