// Type-ahead completion of lookup fields (type_ahead.h).
#include "objects/type_ahead.h"

#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTypeAheadOffPreference = 759;
constexpr std::int16_t kAccountsByNamePreference = 903;
constexpr std::int16_t kItemsByNamePreference = 741;
constexpr std::int32_t kAccountDisplay = 2;
constexpr std::int32_t kDocumentNumberPrompt = 130;

bool PromptNeverCompletes(std::int32_t prompt) {
  return prompt == 0 || prompt == 1 || (prompt >= 8 && prompt <= 11) || prompt == 97 || prompt == 111;
}

// The record's text as the display kind shows it; the list's lookup text
// for the kinds whose display text it is.
sys::CString DisplayText(std::int32_t displayKind, std::int16_t list, std::int32_t id) {
  switch (displayKind) {
    case 2: return Account_GetDisplayName(id);
    case 3: return Job_GetText(id);
    case 4: return Card_GetDisplayNameOrId(id);
    case 6: return sys::CString(GetTaxCodeName(id).c_str());
    case 8: return ListEntry_GetName(id);
    case 9: return PayrollCategory_GetName(id);
    case 10: return GetPreferenceFlag(kItemsByNamePreference) != 0 ? Item_GetName(id) : Item_GetNumber(id);
    case 11: return User_GetName(id);
    case 15: return Item_GetNumber(id);
    case 12: case 21: case 24: return sys::CString();
    default: return LookupListText(list, id);
  }
}

}  // namespace

bool TypeAheadAllowed(std::int32_t window) {
  if (window < 0 || window >= WindowCount || GetPreferenceFlag(kTypeAheadOffPreference) != 0) return false;
  const AppWindowSlot& slot = AppWindows[window];
  if (PromptNeverCompletes(slot.promptIndex)) return false;
  return !(slot.promptIndex == kDocumentNumberPrompt && (slot.kind == 26 || slot.kind == 27));
}

sys::CString TypeAheadCompletion(std::int32_t displayKind, std::int32_t listNumber, const sys::CString& typed) {
  sys::CString text = typed;
  if (displayKind == kAccountDisplay && GetPreferenceFlag(kAccountsByNamePreference) == 0) {
    NormalizeAccountNumberInPlace(&text);
  }
  const auto list = static_cast<std::int16_t>(listNumber);
  std::int32_t id = 0;
  std::int32_t count = -1;
  bool exact = false;
  LookupRecordByText(false, text.c_str(), list, &id, &count, &exact);
  return id == 0 ? sys::CString() : DisplayText(displayKind, list, id);
}
