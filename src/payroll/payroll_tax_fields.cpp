// The payroll tax and state code fields; see payroll_tax_fields.h.
#include "payroll/payroll_tax_fields.h"

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_taxes.h"
#include "objects/record_lookup.h"
#include "payroll/payroll_readiness.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kFirstTaxList = 48;
constexpr std::int16_t kStateList = 51;
constexpr std::int32_t kFirstTaxPrompt = 20;
constexpr std::int32_t kOtherTaxPrompt = 24;
constexpr std::int32_t kStatePrompt = 21;
constexpr std::int32_t kTaxCodeLength = 4;
constexpr std::int32_t kStateCodeLength = 2;
constexpr std::int16_t kNotReadyTexts = 20094;
constexpr std::int16_t kItemNotReady = 7;
constexpr int kPayrollInUse = 792;
constexpr std::int32_t kLookupEdit = 1;

bool EndedByMovingKey() { return CommitCause == 11 || CommitCause == 12 || CommitCause == 13 || CommitCause == 15; }

std::string Trimmed(const char* text) {
  std::string t = text;
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

void BeginCodeEdit(std::int32_t id, std::int32_t prompt) {
  if (AppWindowSlot* slot = CurrentSlot()) {
    slot->editKind = kLookupEdit;
    slot->promptIndex = prompt;
    slot->lookupListKind = prompt;
  }
  EditString = Trimmed(PayrollTax_GetName(id).c_str()).c_str();
}

// The id the typed code names in the list, the current one when the code
// is unchanged; a code naming none or several opens the lookup list.
void EndCodeEdit(std::int16_t list, bool payrollNeeded, std::int32_t* id) {
  const std::string typed = Trimmed(EditString.c_str());
  if (typed.empty() && !EndedByMovingKey()) {
    *id = 0;
    return;
  }
  if (payrollNeeded && !PayrollSetUpFlag(kPayrollInUse)) {
    ExplainPayrollNotReady(GetIndString(kNotReadyTexts, kItemNotReady).c_str(), 2);
    ProgramFailureFlag = 1;
    return;
  }
  if (!typed.empty() && typed == Trimmed(PayrollTax_GetName(*id).c_str())) return;
  std::int32_t found = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, typed.c_str(), list, &found, &count, &exact);
  if (found != 0 && (count == 1 || exact)) {
    *id = found;
    return;
  }
  ShowLookupListInstead();
}

}  // namespace

void EditPayrollTaxField(bool begin, std::int16_t list, std::int32_t* tax) {
  if (begin) {
    AllowUpperCaseTextKeys(kTaxCodeLength);
    BeginCodeEdit(*tax, list == kFirstTaxList ? kFirstTaxPrompt : kOtherTaxPrompt);
    return;
  }
  EndCodeEdit(list, true, tax);
}

void EditStateField(bool begin, std::int32_t* state) {
  if (begin) {
    AllowCodeKeys("", kStateCodeLength, true);
    BeginCodeEdit(*state, kStatePrompt);
    return;
  }
  EndCodeEdit(kStateList, false, state);
}
