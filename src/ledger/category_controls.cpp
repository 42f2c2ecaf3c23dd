// The category controls of transaction windows (see category_controls.h).
#include "ledger/category_controls.h"

#include "core/string_lists.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

struct CategorySet {
  std::int32_t group;
  std::int32_t field;
  std::int32_t button;
  std::int32_t label;
};
constexpr CategorySet kSets[2] = {{996, 997, 998, 999}, {992, 993, 994, 995}};
// A list window refreshed with the category controls of the others.
constexpr std::int32_t kAlsoRefreshedKind = 40;
constexpr std::int32_t kCategoryLookupList = 100;
constexpr std::int32_t kNoLookupList = -1;
constexpr std::int32_t kLabelAlignedWithoutColon = 2;
// Navigation states of Return, Tab and Shift-Tab.
constexpr std::int32_t kNavigationReturn = 11;
constexpr std::int32_t kNavigationTab = 12;
constexpr std::int32_t kNavigationReturnLast = 13;
constexpr std::int32_t kNavigationShiftTab = 15;

bool ValidWindow(std::int32_t window) { return window >= 0 && window < kWindowTableSize; }

bool HasField(std::int32_t id, std::int32_t window) {
  return ValidWindow(window) && FindFieldIndexById(id, window) >= 0;
}

// Sets one field's enabled state and, unless value is -1, its value word.
void SetControl(std::int32_t id, bool enabled, std::int32_t value, std::int32_t window) {
  const std::int32_t i = FindFieldIndexById(id, window);
  if (i < 0) return;
  const std::int32_t word = value == -1 ? GetWindowFieldValue(i, window) : value;
  SetFieldEnabled(i, enabled ? 1 : 0, 1, word, window);
}

void ShowSet(const CategorySet& set, bool enabled, std::int32_t value, std::int32_t window) {
  SetControl(set.group, enabled, value, window);
  SetControl(set.field, enabled, value, window);
  SetControl(set.button, enabled, -1, window);
  SetControl(set.label, false, -1, window);
  InvalidateFieldInWindow(set.label, window);
}

bool NavigatedAway() {
  return NavigationState == kNavigationReturn || NavigationState == kNavigationTab ||
         NavigationState == kNavigationReturnLast || NavigationState == kNavigationShiftTab;
}

}  // namespace

std::int32_t CategoryGroupFieldId(std::int32_t flag) { return kSets[flag != 0 ? 1 : 0].group; }
std::int32_t CategoryFieldId(std::int32_t flag) { return kSets[flag != 0 ? 1 : 0].field; }
std::int32_t CategoryLabelFieldId(std::int32_t flag) { return kSets[flag != 0 ? 1 : 0].label; }

bool HasCategoryGroup(std::int32_t flag, std::int32_t window) { return HasField(CategoryGroupFieldId(flag), window); }

bool ShowsCategoryControls(std::int32_t window) {
  if (!ValidWindow(window)) return false;
  return HasCategoryGroup(kCategoryMainSet, window) || HasCategoryGroup(kCategorySecondSet, window) ||
         AppWindows[window].kind == kAlsoRefreshedKind;
}

std::int32_t CategoryIdForWindow(std::int32_t flag, std::int32_t window) {
  const std::int32_t id = CategoryFieldId(flag);
  return HasField(id, window) ? GetWindowFieldValueById(id, window) : 0;
}

bool WindowShowsCategory(std::int32_t categoryId, std::int32_t window) {
  return categoryId != 0 && (CategoryIdForWindow(kCategoryMainSet, window) == categoryId ||
                             CategoryIdForWindow(kCategorySecondSet, window) == categoryId);
}

bool IsCategoryField(std::int32_t window) {
  if (!ValidWindow(window)) return false;
  const std::int32_t edited = AppWindows[window].editFieldId;
  return edited != 0 && (edited == CategoryFieldId(kCategoryMainSet) || edited == CategoryFieldId(kCategorySecondSet));
}

std::int32_t ShowCategoryControls(std::int32_t state, std::int32_t mainValue, std::int32_t window,
                                  std::int32_t secondValue) {
  if (!ValidWindow(window)) return -1;
  const bool on = CategoryTrackingOn();
  const bool enabled = state == -1 ? on : (state != 0 && on);
  const CategorySet& main = kSets[kCategoryMainSet];
  if (HasField(main.group, window) || HasField(main.field, window)) ShowSet(main, enabled, mainValue, window);
  const CategorySet& second = kSets[kCategorySecondSet];
  if (!HasField(second.group, window) && !HasField(second.field, window)) return -1;
  ShowSet(second, enabled, secondValue, window);
  return 1;
}

std::int32_t ShowCategoryControlsWith(std::int32_t categoryId, std::int32_t window) {
  return ShowCategoryControls(-1, categoryId, window, 0);
}

std::string CategoryLabelText(std::int32_t labelId, std::int32_t window) {
  std::string text = GetIndString(kCategoryMessageList, kCategoryItemLabel).c_str();
  const std::int32_t i = HasField(labelId, window) ? FindFieldIndexById(labelId, window) : -1;
  if (i < 0 || GetFieldAlignment(i, window) != kLabelAlignedWithoutColon) text += ":";
  return text;
}

std::int32_t CategoryField_Edit(bool begin, std::int32_t categoryId, std::int32_t* newCategoryId) {
  *newCategoryId = categoryId;
  AppWindowSlot* slot = ValidWindow(CurrentWindow) ? &AppWindows[CurrentWindow] : nullptr;
  if (begin) {
    AllowTextKeys(category::kMaxName);
    if (slot != nullptr) {
      slot->editKind = kLookupEditKind;
      slot->lookupListKind = kCategoryLookupList;
      slot->promptIndex = kCategoryEditPrompt;
    }
    EditString = GetCategoryName(categoryId).c_str();
    return 1;
  }
  bool reopen = false;
  const std::int32_t chosen = CategoryField_EditEnd(
      EditString.c_str(), categoryId, NavigatedAway() ? CategoryEditExit::kNavigation : CategoryEditExit::kOther,
      &reopen);
  if (reopen) {
    ShowLookupListInstead();
    return 1;
  }
  if (slot != nullptr) slot->lookupListKind = kNoLookupList;
  if (chosen == categoryId || slot == nullptr) return 1;
  *newCategoryId = chosen;
  const std::int32_t i = FindFieldIndexById(slot->editFieldId, CurrentWindow);
  if (i >= 0) SetFieldEnabled(i, 1, 0, chosen, CurrentWindow);
  slot->windowFlags |= kWindowContentsChanged;
  return 1;
}
