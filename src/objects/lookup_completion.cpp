// Type-ahead completion of lookup fields (lookup_completion.h).
#include "objects/lookup_completion.h"

#include <cstring>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "data/preferences.h"
#include "objects/display_names.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "windows/field_editing.h"
#include "windows/window_table.h"

namespace {

// Decides whether a window's lookup field completes typed text, and finds the completing text.
// FieldLookupCompletes goes from cheap refusals (window range, preference, lookup type) to the one
// that reads a resource, the display kind in the type's description. LookupCompletionText searches
// a list and turns the record found into its shown text. Nothing reaches the field editor until
// InstallLookupCompletion has run.
constexpr std::int32_t kDescriptionBase = 10000;
// The count word, then 23 words; the display kind is word 22.
constexpr std::int32_t kDescriptionSize = 48;
constexpr std::int32_t kDescriptionKindOffset = 46;
constexpr std::int16_t kAccountDisplayKind = 2;
constexpr std::int32_t kDocumentNumberType = 130;
constexpr std::int32_t kLastLookupType = 153;
constexpr std::int32_t kSaleKind = 26;
constexpr std::int32_t kPurchaseKind = 27;

bool NeverCompletes(std::int32_t lookupType) {
  return lookupType == 0 || lookupType == 1 || (lookupType >= 8 && lookupType <= 11) || lookupType == 97 ||
         lookupType == 111;
}

// The display kind of the lookup type's description; 0 when it has none.
std::int16_t DescriptionDisplayKind(std::int32_t lookupType) {
  // The range keeps the resource number within 10000 to 10153, which fits the 16-bit id.
  if (lookupType < 0 || lookupType > kLastLookupType) return 0;
  void* description = GetResource(MakeResType("Ints"), static_cast<std::int16_t>(kDescriptionBase + lookupType));
  if (description == nullptr) return 0;
  std::int16_t kind = 0;
  // The kind fills bytes 46 and 47, so a description shorter than 48 bytes is not read and leaves
  // the kind at 0.
  if (GetHandleSize(description) >= kDescriptionSize) {
    std::memcpy(&kind, static_cast<const std::uint8_t*>(description) + kDescriptionKindOffset, 2);
  }
  ReleaseResource(description);
  return kind;
}

}  // namespace

bool FieldLookupCompletes(std::int32_t window) {
  if (window < 0 || window >= WindowCount) return false;
  if (GetPreferenceValue(kPrefNoCompletion) != 0) return false;
  const AppWindowSlot& slot = AppWindows[window];
  const std::int32_t type = slot.promptIndex;
  if (NeverCompletes(type)) return false;
  if (type == kDocumentNumberType && (slot.kind == kSaleKind || slot.kind == kPurchaseKind)) return false;
  // The description matters only while accounts are typed by number; by name every type that got
  // this far completes.
  if (GetPreferenceValue(kPrefAccountsByName) != 0) return true;
  return DescriptionDisplayKind(type) != kAccountDisplayKind;
}

sys::CString LookupCompletionText(std::int32_t /*displayKind*/, std::int32_t list, const sys::CString& typed) {
  if (list < 0 || list >= kRecordListCount || typed.IsEmpty()) return {};
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, typed.c_str(), static_cast<std::int16_t>(list), &id, &count, &exact);
  // Several matches still complete, unlike in a commit, where one record must be settled on.
  if (count == 0 || id == 0) return {};
  return LookupListText(static_cast<std::int16_t>(list), id);
}

void InstallLookupCompletion() {
  SetTypeAheadEnvironment({[](std::int32_t window) { return FieldLookupCompletes(window); }, LookupCompletionText});
}
