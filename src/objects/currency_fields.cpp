// Currency fields (currency_fields.h).
#include "objects/currency_fields.h"

#include <string>

#include "objects/currency_records.h"
#include "objects/lookup_fields.h"
#include "objects/record_lookup.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCurrencyCodeList = 113;
constexpr std::int32_t kCodeLength = 3;
constexpr std::int32_t kLookupEdit = 1;
constexpr std::int32_t kPrompt = 45;
constexpr std::int32_t kFilterPrompt = 60;
constexpr std::int32_t kNoPrompt = -1;

sys::CString& UnmatchedCode() {
  static sys::CString code;
  return code;
}

void SetPrompt(std::int32_t index) {
  if (AppWindowSlot* slot = CurrentSlot()) slot->promptIndex = index;
}

void Begin(std::int32_t currency, std::int32_t prompt) {
  AllowUpperCaseTextKeys(kCodeLength);
  if (AppWindowSlot* slot = CurrentSlot()) slot->editKind = kLookupEdit;
  EditString = currency != 0 ? GetCurrencyText(currency, false) : sys::CString();
  SetPrompt(prompt);
}

sys::CString TrimmedEdit() {
  const std::string s = EditString.c_str();
  const std::size_t first = s.find_first_not_of(' ');
  const std::size_t last = s.find_last_not_of(' ');
  return first == std::string::npos ? sys::CString() : sys::CString(s.substr(first, last - first + 1).c_str());
}

// The currency the code names: through the code list when it is built, else
// straight from the currency records' code index; 0 when none.
std::int32_t FindTyped(const sys::CString& code) {
  std::int32_t found = 0;
  std::int32_t count = -1;
  bool exactMatch = false;
  LookupRecordByText(false, code.c_str(), kCurrencyCodeList, &found, &count, &exactMatch);
  if (count == 1) return found;
  return FindCurrencyByCode(code.c_str(), true);
}

std::int32_t End(std::int32_t currency, bool filter) {
  const sys::CString typed = TrimmedEdit();
  EditString = typed;
  UnmatchedCode() = sys::CString();
  if (typed.IsEmpty()) {
    SetPrompt(kNoPrompt);
    return 0;
  }
  const sys::CString shown = currency != 0 ? GetCurrencyText(currency, false) : sys::CString();
  if (typed.CompareNoCase(shown) == 0) {
    if (filter) EditString = shown;
    SetPrompt(kNoPrompt);
    return currency;
  }
  const std::int32_t found = FindTyped(typed);
  if (found == 0) {
    UnmatchedCode() = typed;
    ShowLookupListInstead();
    return currency;
  }
  SetPrompt(kNoPrompt);
  return found;
}

}  // namespace

std::int32_t CurrencyField_Handle(std::int32_t mode, std::int32_t currency) {
  if (mode != 0) {
    Begin(currency, kPrompt);
    return currency;
  }
  return End(currency, false);
}

sys::CString TakeUnmatchedCurrencyCode() {
  const sys::CString code = UnmatchedCode();
  UnmatchedCode() = sys::CString();
  return code;
}

std::int32_t CurrencyField_HandleFilter(std::int32_t mode, std::int32_t currency) {
  if (mode != 0) {
    Begin(currency, kFilterPrompt);
    return currency;
  }
  return End(currency, true);
}
