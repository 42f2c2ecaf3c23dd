// The category controls of transaction windows (see category_controls.h).
#include "ledger/category_controls.h"

#include <cstring>

#include "core/string_lists.h"
#include "data/packed_parameters.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/category_windows.h"
#include "objects/field_arrows.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/window_messages.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The field ids of one category set. The value word of group and field holds the category id,
// button is the arrow that opens the lookup, and label is the caption, which is redrawn but not
// enabled.
struct CategorySet {
  std::int32_t group;
  std::int32_t field;
  std::int32_t button;
  std::int32_t label;
};
// The public id functions treat a flag of 0 as the first row and any other flag as the second, so
// 2 gives the same ids as 1.
constexpr CategorySet kSets[2] = {{996, 997, 998, 999}, {992, 993, 994, 995}};
// The card window, refreshed with the windows that carry category controls.
constexpr std::int32_t kAlsoRefreshedKind = 40;
constexpr std::int32_t kCategoryLookupList = 100;
constexpr std::int32_t kNoLookupList = -1;
constexpr std::int32_t kLabelAlignedWithoutColon = 2;
// Navigation states of Return, Tab and Shift-Tab.
constexpr std::int32_t kNavigationReturn = 11;
constexpr std::int32_t kNavigationTab = 12;
constexpr std::int32_t kNavigationReturnLast = 13;
constexpr std::int32_t kNavigationShiftTab = 15;
constexpr std::int16_t kCheckKindQueue = 7;
constexpr std::int32_t kCategoryWindowsUpdate = 10;
constexpr std::int16_t kCategoryDetailKind = 193;
// The window kinds whose layouts carry category controls, and the card
// window, refreshed with them.
constexpr std::int32_t kCategoryWindowKinds[] = {1, 8, 9, 19, 22, 23, 26, 27, 35, 36, 113, 165, 206, kAlsoRefreshedKind};

// Counts the window checks posted by UpdateCategoryWindows that CategoryControls_Update has not
// yet taken. While it is above 0, an update reloads the stored category instead of keeping what
// the window shows.
std::int32_t refreshCounter = 0;

// Guards indexing into AppWindows; a negative slot from FindWindowSlot is turned away here as
// well.
bool ValidWindow(std::int32_t window) { return window >= 0 && window < kWindowTableSize; }

bool HasField(std::int32_t id, std::int32_t window) {
  return ValidWindow(window) && FindFieldIndexById(id, window) >= 0;
}

// Sets one field's enabled state and, unless value is -1, its value word.
void SetControl(std::int32_t id, bool enabled, std::int32_t value, std::int32_t window) {
  const std::int32_t i = FindFieldIndexById(id, window);
  if (i < 0) return;
  // SetFieldEnabled takes a value word on each call, so keeping the present one means reading it
  // first. As a result -1 cannot itself be stored as a value through this function.
  const std::int32_t word = value == -1 ? GetWindowFieldValue(i, window) : value;
  SetFieldEnabled(i, enabled ? 1 : 0, 1, word, window);
}

// The category value goes to the group and the field only; the button and the label keep their own
// words. The label is passed as disabled in either state and then redrawn explicitly.
void ShowSet(const CategorySet& set, bool enabled, std::int32_t value, std::int32_t window) {
  SetControl(set.group, enabled, value, window);
  SetControl(set.field, enabled, value, window);
  SetControl(set.button, enabled, -1, window);
  SetControl(set.label, false, -1, window);
  InvalidateFieldInWindow(set.label, window);
}

// A disabled set gives up the keyboard: an edit in its category field
// moves on to the next field, and the focus on its arrow goes back to the
// field being edited.
void LeaveDisabledSet(const CategorySet& set, std::int32_t window) {
  const AppWindowSlot& slot = AppWindows[window];
  if (slot.editFieldId == set.field) {
    MoveEditToClickableField(window, 0);
  } else if (slot.focusFieldId == set.button && slot.editFieldId != 0) {
    FocusFieldInWindow(slot.editFieldId, 1, window);
  }
}

bool HasSet(std::int32_t flag, std::int32_t window) {
  const CategorySet& set = kSets[flag != 0 ? 1 : 0];
  // Either the group or the field is enough, so a layout with only one of them still counts as
  // having the set.
  return HasField(set.group, window) || HasField(set.field, window);
}

// The set whose category field or arrow the field id is; -1 for none.
std::int32_t SetOfField(std::int32_t id, bool arrow) {
  for (std::int32_t flag = kCategoryMainSet; flag <= kCategorySecondSet; ++flag) {
    if (id == (arrow ? kSets[flag].button : kSets[flag].field)) return flag;
  }
  return -1;
}

std::int16_t KindOf(std::int32_t window) { return static_cast<std::int16_t>(AppWindows[window].kind); }

// Shows the main set with a category stored with the transaction; with
// tracking off only disables both sets.
void ShowStoredCategory(bool editable, std::int32_t categoryId, std::int32_t window) {
  if (!CategoryTrackingOn()) {
    // With -1 for the state and both values, the fields keep their categories and are disabled,
    // because state -1 follows the tracking setting, which is off here.
    ShowCategoryControls(-1, -1, window, -1);
    return;
  }
  ShowCategoryControls(editable ? 1 : 0, categoryId, window, 0);
}

// The window checks of a changed or deleted category: the open window of
// the parameter's kind is checked only when it shows that category. Every
// other parameter names no open window here.
bool ShowsCategoryOfParameter(std::int16_t parameterId, const std::uint8_t* value, int length) {
  const std::int16_t kind = CategoryWindowOfParameter(parameterId);
  // The category id is copied from the first four bytes of the value, so anything shorter is
  // refused before the copy.
  if (kind < 0 || length < 4) return false;
  std::int32_t categoryId = 0;
  std::memcpy(&categoryId, value, 4);
  if (kind == kCategoryDetailKind) return CategoryWindowShows(categoryId);
  return WindowShowsCategory(categoryId, FindWindowSlot(kind));
}

// These are the exits that CategoryField_Edit reports as navigation, the only ones after which an
// emptied field may reopen for a required category.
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
  // The card window passes even without category fields, so UpdateCategoryWindows posts a check to
  // it as well.
  return HasSet(kCategoryMainSet, window) || HasSet(kCategorySecondSet, window) ||
         AppWindows[window].kind == kAlsoRefreshedKind;
}

std::int32_t CategoryIdForWindow(std::int32_t flag, std::int32_t window) {
  const std::int32_t id = CategoryFieldId(flag);
  // A window without the field gives 0, the same result as a field with no category.
  return HasField(id, window) ? GetWindowFieldValueById(id, window) : 0;
}

bool WindowShowsCategory(std::int32_t categoryId, std::int32_t window) {
  // Category 0 is ruled out first; otherwise a window with an empty category field would seem to
  // show the category asked for.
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
  // State -1 follows the tracking setting, while other states can only narrow it: state 1 with
  // tracking off still gives disabled controls.
  const bool enabled = state == -1 ? on : (state != 0 && on);
  const CategorySet& main = kSets[kCategoryMainSet];
  if (HasSet(kCategoryMainSet, window)) {
    ShowSet(main, enabled, mainValue, window);
    // The set is disabled before the edit is moved away, so the search for the next field already
    // meets it in its new state. If the edit lands in the second set, that set's own check below
    // follows.
    if (!enabled) LeaveDisabledSet(main, window);
  }
  const CategorySet& second = kSets[kCategorySecondSet];
  // The result tells whether the window has the second set, not whether the call succeeded: -1
  // also comes back after the main set was updated.
  if (!HasSet(kCategorySecondSet, window)) return -1;
  ShowSet(second, enabled, secondValue, window);
  if (!enabled) LeaveDisabledSet(second, window);
  return 1;
}

std::int32_t ShowCategoryControlsWith(std::int32_t categoryId, std::int32_t window) {
  return ShowCategoryControls(-1, categoryId, window, 0);
}

std::string CategoryLabelText(std::int32_t labelId, std::int32_t window) {
  std::string text = GetIndString(kCategoryMessageList, kCategoryItemLabel).c_str();
  const std::int32_t i = HasField(labelId, window) ? FindFieldIndexById(labelId, window) : -1;
  // A colon is added unless the label's alignment is 2. A label the window does not have gets the
  // colon too.
  if (i < 0 || GetFieldAlignment(i, window) != kLabelAlignedWithoutColon) text += ":";
  return text;
}

// Serves both ends of an edit. At the start it prepares the key filter, the lookup settings of the
// window and the text; at the end it lets CategoryField_EditEnd judge the text and stores the
// result. The new category starts as the old one, so an early return leaves it unchanged.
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
  // When the edit must open again, nothing is stored and the lookup list setting stays in place,
  // as the edit has not ended yet.
  if (reopen) {
    ShowLookupListInstead();
    return 1;
  }
  if (slot != nullptr) slot->lookupListKind = kNoLookupList;
  // An unchanged category returns before the window is marked as changed, so passing through the
  // field does not count as an edit.
  if (chosen == categoryId || slot == nullptr) return 1;
  *newCategoryId = chosen;
  const std::int32_t i = FindFieldIndexById(slot->editFieldId, CurrentWindow);
  // The id goes into the field's value word, where CategoryIdForWindow reads it; the typed text
  // alone would not change the category.
  if (i >= 0) SetFieldEnabled(i, 1, 0, chosen, CurrentWindow);
  slot->windowFlags |= kWindowContentsChanged;
  return 1;
}

std::int32_t CategoryField_Commit(bool begin) {
  // A result of 0 tells the caller that the edited field is not a category field; once it is one,
  // the result is 1 at both ends of the edit.
  if (!IsCategoryField(CurrentWindow)) return 0;
  const std::int32_t current = GetWindowFieldValueById(AppWindows[CurrentWindow].editFieldId, CurrentWindow);
  std::int32_t chosen = current;
  // The chosen id is dropped because CategoryField_Edit has already written it to the field.
  return CategoryField_Edit(begin, current, &chosen);
}

bool CategoryField_CheckForWindow(std::int32_t categoryId, std::int32_t flag, const CategoryRecordRef& ref,
                                  bool refresh, bool checkStored, std::int32_t window) {
  if (!HasSet(flag, window)) return true;
  // With tracking off only category 0 passes; with tracking on this first value is replaced by the
  // result of the checks.
  bool result = categoryId == 0;
  if (CategoryTrackingOn()) {
    CategoryObject cat;
    CategoryObject_Construct(cat, categoryId);
    result = CategoryObject_CheckExists(cat, KindOf(window), true);
    // The stricter check against the record runs only for a category that exists, so a missing one
    // does not raise a second message here.
    if (result && checkStored) result = CategoryField_Validate(categoryId, ref, KindOf(window), true);
  }
  if (!refresh || result) return result;
  // After a failed check with refresh, a check is queued for the window. The edit is then put in
  // the category field, but only if the current window shows category controls and the record's
  // category may still change.
  PostAppEvent(kCheckKindQueue, AppWindows[window].kind);
  if (ShowsCategoryControls(CurrentWindow) && CategoryEditableForRecord(ref)) {
    AppWindows[CurrentWindow].editFieldId = CategoryFieldId(flag);
    AppWindows[CurrentWindow].editHostFieldId = CategoryFieldId(flag);
  }
  return result;
}

bool CategoryControls_FromRecord(const CategoryRecordRef& ref, bool refresh, bool checkStored, std::int32_t window) {
  return CategoryField_CheckForWindow(CategoryIdForWindow(kCategoryMainSet, window), kCategoryMainSet, ref, refresh,
                                      checkStored, window);
}

bool CategoryField_CheckFirstSet(const CategoryRecordRef& ref, bool refresh, bool checkStored, std::int32_t window) {
  return CategoryField_CheckForWindow(CategoryIdForWindow(kCategorySecondSet, window), kCategorySecondSet, ref,
                                      refresh, checkStored, window);
}

void CategoryField_FromJournalEntry(std::int32_t journalLineId, std::int32_t window) {
  const CategoryRecordRef ref{kCategoryRefJournalLine, journalLineId};
  // The editable state comes from the record itself, so a category fixed by its source is shown
  // but greyed. The type 8 and recurring versions pass true and depend on the tracking setting
  // alone.
  ShowStoredCategory(CategoryEditableForRecord(ref), StoredCategoryOfRecord(ref), window);
}

void CategoryField_FromSalePurchase(std::int32_t documentId, std::int32_t window) {
  const CategoryRecordRef ref{kCategoryRefSalePurchase, documentId};
  ShowStoredCategory(CategoryEditableForRecord(ref), StoredCategoryOfSalePurchase(documentId), window);
}

void CategoryField_FromType8(std::int32_t id, std::int32_t window) {
  ShowStoredCategory(true, StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefType8, id}), window);
}

void CategoryField_FromRecurring(std::int32_t templateId, std::int32_t window) {
  ShowStoredCategory(true, StoredCategoryOfRecord(CategoryRecordRef{kCategoryRefRecurring, templateId}), window);
}

bool CategoryControls_Update(std::int32_t windowKind, const CategoryRecordRef& ref) {
  // Read before the counter is taken below; with one check outstanding, the take lowers it to 0
  // and the reload would be missed.
  const bool owed = refreshCounter > 0;
  // With tracking off the update still goes on while a check is owed, so windows open when it was
  // switched off get their controls disabled.
  if (!CategoryTrackingOn() && !owed) return true;
  // Taken before the window is looked up, so a window closed in the meantime still uses up its
  // count.
  CategoryRefreshCounter_Take();
  const std::int32_t window = FindWindowSlot(windowKind);
  if (!ValidWindow(window)) return true;
  const bool main = CategoryControls_FromRecord(ref, false, false, window);
  const bool second = CategoryField_CheckFirstSet(ref, false, false, window);
  const bool editable = CategoryEditableForRecord(ref);
  if (ref.recordId == 0 || (!owed && editable)) {
    // A new transaction, or an editable one with no check owed, keeps the categories on screen: -1
    // leaves the value, and 0 clears one that failed its check. If only the main category fails,
    // the main field is emptied and the second keeps its own.
    ShowCategoryControls(editable ? 1 : 0, main ? -1 : 0, window, second ? -1 : 0);
    return main;
  }
  // A recorded transaction that is owed a check or is no longer editable is shown again from its
  // record, which replaces any category chosen in the window but not yet recorded.
  switch (ref.recordType) {
    case kCategoryRefJournalLine: CategoryField_FromJournalEntry(ref.recordId, window); break;
    case kCategoryRefType8: CategoryField_FromType8(ref.recordId, window); break;
    case kCategoryRefSalePurchase: CategoryField_FromSalePurchase(ref.recordId, window); break;
    case kCategoryRefRecurring: CategoryField_FromRecurring(ref.recordId, window); break;
    default: break;
  }
  return main;
}

void CategoryControls_Refresh() {
  if (!CategoryTrackingOn() || !ValidWindow(CurrentWindow)) return;
  for (const CategorySet& set : kSets) {
    if (!HasField(set.field, CurrentWindow)) continue;
    InvalidateFieldInWindow(set.label, CurrentWindow);
    // The field being edited is left out, so this redraw does not touch text the user is typing.
    if (AppWindows[CurrentWindow].editFieldId != set.field) InvalidateFieldInWindow(set.field, CurrentWindow);
    if (IsFieldUsableById(set.button, CurrentWindow)) InvalidateFieldInWindow(set.button, CurrentWindow);
  }
}

bool CategoryField_Click(std::int32_t fieldIndex) {
  if (!CategoryTrackingOn() || !ValidWindow(CurrentWindow)) return false;
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if (SetOfField(id, false) >= 0) {
    if (IsFieldUsable(fieldIndex, CurrentWindow)) {
      slot.editFieldId = id;
      slot.editHostFieldId = id;
    }
    // A click on a disabled category field still counts as handled, so the caller does not treat
    // it as a click on some other field.
    return true;
  }
  const std::int32_t flag = SetOfField(id, true);
  if (flag < 0) return false;
  // A greyed arrow does nothing.
  if (IsFieldUsable(fieldIndex, CurrentWindow)) {
    // The arrow click is passed the index of the category field the arrow belongs to, not the
    // index of the arrow that was hit.
    ClickFieldArrow(FindFieldIndexById(CategoryFieldId(flag), CurrentWindow), nullptr);
  }
  return true;
}

bool CategoryField_ClickControl(win::HWND control) {
  if (control == nullptr || !ValidWindow(CurrentWindow)) return false;
  const std::int32_t i = FindFieldIndexById(GetControlId(control), CurrentWindow);
  // The control's id is looked up as a field id, so the field found must also name that control as
  // its own; otherwise an equal number could pick an unrelated field.
  if (i < 0 || GetFieldControlId(i, CurrentWindow) != GetControlId(control)) return false;
  return CategoryField_Click(i);
}

void CategoryField_Set(std::int32_t categoryId) {
  if (!IsCategoryField(CurrentWindow)) return;
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  // The text and the field's id are both set before the commit. A CategoryField_Commit that
  // follows then finds the category's own name in the text and keeps the id without a lookup.
  EditString = GetCategoryName(categoryId).c_str();
  const std::int32_t i = FindFieldIndexById(slot.editHostFieldId, CurrentWindow);
  if (i >= 0) SetFieldEnabled(i, 1, 0, categoryId, CurrentWindow);
  slot.windowFlags |= kWindowContentsChanged;
  ReplaceFieldTextAndCommit();
}

void UpdateCategoryWindows() {
  // The count starts afresh and rises by one for each check posted: with three suitable windows
  // open it ends at 3, and each CategoryControls_Update takes one off.
  refreshCounter = 0;
  for (const std::int32_t kind : kCategoryWindowKinds) {
    if (!IsKindOpen(kind)) continue;
    const std::int32_t window = FindWindowSlot(kind);
    // An open window without category controls is skipped, as a check counted for it might not be
    // taken and would leave the counter too high.
    if (window >= 0 && !ShowsCategoryControls(window)) continue;
    ++refreshCounter;
    PostAppEvent(kCheckKindQueue, kind);
  }
}

std::int32_t CategoryRefreshCounter() { return refreshCounter; }

void CategoryRefreshCounter_Take() {
  // Stops at 0, because CategoryControls_Update also calls this for ordinary updates with no
  // posted check behind them.
  if (refreshCounter > 0) --refreshCounter;
}

void RegisterCategoryControlProcedures() {
  // UpdateCategoryWindows runs through the update registered here, and ShowsCategoryOfParameter
  // limits the checks for a changed or deleted category to windows that show it.
  RegisterUpdateProc(kCategoryWindowsUpdate, UpdateCategoryWindows);
  AddWindowParameterCheck(ShowsCategoryOfParameter);
}
