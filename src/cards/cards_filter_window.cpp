// The cards list filter window.
#include "cards/cards_filter_window.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "cards/cards_list.h"
#include "cards/cards_list_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/custom_list_entries.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// FieldText reads item type_ + 1 of this list, so card type 0 shows item 1 and type 4 shows item
// 5. OnFieldHit hands the same list to the popup.
constexpr std::int16_t kCardTypeNames = 1722;
constexpr std::int16_t kWindowTexts = kCardsFilterWindowKind;
constexpr std::int16_t kRangeRefused = 7;
constexpr std::int32_t kPostcodeLength = 10;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kLettersLength = 26;
constexpr std::int32_t kEntryLength = 31;
constexpr std::int32_t kFirstCustomListLookup = 30;  // lookup type of custom list 0
// The three custom list fields are left out here; IsEditField adds them through their id range.
constexpr std::int32_t kEditFields[] = {kFilterLastContactField, kFilterFollowUpField, kFilterIdentifiersField,
                                        kFilterPostcodeFromField, kFilterPostcodeToField};

// The three fields must keep consecutive ids, because field - kFilterCustomListField is used as
// the index into entries_.
bool IsCustomListField(std::int32_t field) {
  return field >= kFilterCustomListField && field < kFilterCustomListField + 3;
}

bool IsEditField(std::int32_t field) {
  return IsCustomListField(field) ||
         std::find(std::begin(kEditFields), std::end(kEditFields), field) != std::end(kEditFields);
}

// Custom list k (0 to 2) of card type number t (1 to 4).
int CustomListIndex(std::int32_t t, std::int32_t k) { return static_cast<int>(3 * t + k); }

// Day 0 stands for no date and shows as an empty text, the counterpart of what ReadDate stores for
// an empty text.
std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// A typed date: 0 for an empty text, false for one that is no date.
bool ReadDate(const sys::CString& typed, std::int32_t* day) {
  // Trimming a copy makes a text of blanks alone count as empty, while the caller's text stays as
  // typed.
  sys::CString text = typed;
  text.Trim();
  if (text.IsEmpty()) {
    *day = 0;
    return true;
  }
  // ParseDate leaves its result in the global ParsedDayNumber, so that is read straight after a
  // success. On a failure *day keeps its earlier value.
  if (ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Letters(std::uint32_t set) {
  // Room for 26 letters and the terminating zero.
  char out[27];
  LettersOfMask(set, out);
  return out;
}

}  // namespace

CardsFilterWindow::CardsFilterWindow() : WindowController(kCardsFilterWindowKind, kFilterLastContactField, 0, 0) {}

// The members are a working copy of the filter in CardsList, which stays as it is until Accept
// writes them back. If the window is already open the call returns before copying, so choices not
// yet accepted survive. The copy comes before the window opens because UpdateFieldEnable and
// FieldText read the members.
std::int32_t CardsFilterWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  type_ = CardsList.tab;
  identifiers_ = CardsList.identifierSet;
  lastContactBefore_ = CardsList.lastContactBefore;
  followUpBy_ = CardsList.recontactBy;
  postcodeFrom_ = CardsList.postcodeFrom;
  postcodeTo_ = CardsList.postcodeTo;
  // Card type 0 has no custom lists, so its entries start at 0 whatever CardsList holds.
  for (std::int32_t k = 0; k < 3; ++k) entries_[k] = type_ != 0 ? CardsList.customLists[k] : 0;
  if (WindowController::OnOpen() == 0) return 0;
  UpdateAllFields(1);
  BeginEditField(kFilterLastContactField);
  return 1;
}

std::int32_t CardsFilterWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  // The base class is handed 0 for a custom list field while the card type is 0, and 1 otherwise;
  // the caller's record id is not used.
  return WindowController::UpdateFieldEnable(fieldIndex, force, IsCustomListField(id) && type_ == 0 ? 0 : 1);
}

// The text comes from the members, not from the edit in progress. OnPaintExtra draws it,
// OnFieldEditBegin starts the edit from it, and OnFieldEditEnd compares EditString with it to see
// whether anything changed.
sys::CString CardsFilterWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kFilterLastContactField: return DateText(lastContactBefore_).c_str();
    case kFilterFollowUpField: return DateText(followUpBy_).c_str();
    case kFilterIdentifiersField: return Letters(identifiers_).c_str();
    case kFilterPostcodeFromField: return postcodeFrom_.c_str();
    case kFilterPostcodeToField: return postcodeTo_.c_str();
    case kFilterCardTypeField: return GetIndString(kCardTypeNames, type_ + 1);
    default: break;
  }
  // Types 1 to 4 use list indexes 3 to 14. Without this return, type 0 would reach indexes 0 to 2.
  if (type_ == 0) return sys::CString();
  if (fieldId >= kFilterCustomListNameField && fieldId < kFilterCustomListNameField + 3) {
    return (CustomListName(CustomListIndex(type_, fieldId - kFilterCustomListNameField)) + ":").c_str();
  }
  if (IsCustomListField(fieldId)) return CustomListEntryName(entries_[fieldId - kFilterCustomListField]).c_str();
  return sys::CString();
}

// The custom list fields take a typed entry name through the list's lookup:
// a name the list does not hold opens it.
void CardsFilterWindow::BeginCustomListEdit(std::int32_t field) {
  const int list = CustomListIndex(type_, field - kFilterCustomListField);
  std::int32_t out = 0;
  ListEntryField_HandleEx(1, entries_[field - kFilterCustomListField], CustomListRecordList(list), &out, false);
  // The slot is told which lookup list serves the field. For card type 2 and the second field the
  // index is 3 * 2 + 1 = 7, so the lookup kind is 37.
  if (AppWindowSlot* slot = CurrentSlot()) slot->lookupListKind = kFirstCustomListLookup + list;
  EditString = FieldText(field);
  AllowTextKeys(kEntryLength);
}

// An empty text clears the entry without a lookup. Otherwise the lookup puts its choice in a
// local, and the entry is replaced only if ProgramFailureFlag stays 0, so a refused name leaves
// the old entry in place.
bool CardsFilterWindow::StoreCustomListEntry(std::int32_t field, const sys::CString& text) {
  std::int32_t& entry = entries_[field - kFilterCustomListField];
  if (text.IsEmpty()) {
    entry = 0;
    return true;
  }
  std::int32_t chosen = entry;
  const int list = CustomListIndex(type_, field - kFilterCustomListField);
  ListEntryField_HandleEx(0, entry, CustomListRecordList(list), &chosen, false);
  if (ProgramFailureFlag != 0) return false;
  entry = chosen;
  return true;
}

std::int32_t CardsFilterWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // TakeLookupChoice gets the text by address and runs first, so the base class works with
  // whatever text it leaves.
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CardsFilterWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  if (IsCustomListField(field)) {
    // This has to precede BeginCustomListEdit, which works out a list index from type_ and relies
    // on a type of 1 to 4.
    if (type_ == 0) return 0;
    BeginCustomListEdit(field);
  } else if (field == kFilterIdentifiersField) {
    AllowUpperCaseTextKeys(kLettersLength);
  } else {
    AllowTextKeys(field == kFilterPostcodeFromField || field == kFilterPostcodeToField ? kPostcodeLength : kDateLength);
  }
  editing_ = 1;
  return 1;
}

// Only the two date fields can refuse a text. Identifiers are put in upper case before they become
// a letter set, and postcodes are cut to 10 characters.
bool CardsFilterWindow::StoreField(std::int32_t field, const sys::CString& text) {
  switch (field) {
    case kFilterLastContactField: return ReadDate(text, &lastContactBefore_);
    case kFilterFollowUpField: return ReadDate(text, &followUpBy_);
    case kFilterIdentifiersField: TypeAheadLetters(Upper(text.c_str()).c_str(), &identifiers_); return true;
    case kFilterPostcodeFromField: postcodeFrom_ = std::string(text.c_str()).substr(0, kPostcodeLength); return true;
    case kFilterPostcodeToField: postcodeTo_ = std::string(text.c_str()).substr(0, kPostcodeLength); return true;
    default: return true;
  }
}

std::int32_t CardsFilterWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  // A text equal to the stored one is neither looked up nor parsed again.
  if (IsCustomListField(field) && EditString != FieldText(field)) {
    if (!StoreCustomListEntry(field, EditString)) return 0;
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  } else if (IsEditField(field) && EditString != FieldText(field)) {
    if (!StoreField(field, EditString)) {
      // OnFieldEditBegin and OnItemHit do nothing while this flag is set, so it is cleared to let
      // the person correct the date. A refused custom list entry returns with the flag still set.
      ProgramFailureFlag = 0;
      return 0;
    }
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

// Another card type has other custom lists: the chosen entries go, and an
// edit of a custom list field that closes moves to the first field.
void CardsFilterWindow::ChooseCardType(std::int32_t type) {
  // Choosing the current type again returns here, which keeps the chosen entries.
  if (type < 0 || type > 4 || type == type_) return;
  const AppWindowSlot* slot = CurrentSlot();
  const bool inCustomList = slot != nullptr && IsCustomListField(slot->editFieldId);
  // The edit is closed before type_ changes, because storing it finds its custom list through
  // type_.
  if (inCustomList) CommitCurrentField(0);
  type_ = type;
  std::fill(std::begin(entries_), std::end(entries_), 0);
  ProgramFailureFlag = 0;
  UpdateAllFields(1);
  InvalidateWindowClient(ControllerWindowIndex());
  if (inCustomList) BeginEditField(type_ == 0 ? kFilterLastContactField : slot->editFieldId);
}

std::int32_t CardsFilterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kFilterCardTypeField) {
    // An edit that cannot be stored keeps the card type as it is, and the popup is not shown.
    if (CommitCurrentField(1) == 0) return 1;
    ChooseCardType(PopupFieldSelectAt(fieldIndex, kCardTypeNames, type_));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// A range of ZIP codes whose upper bound sorts before its lower bound,
// whatever their case, is refused.
bool CardsFilterWindow::Accept() {
  // The bounds are compared as text, not as numbers: 900 to 1000 is refused because "9" sorts
  // after "1", while ab1 to AB2 passes. Equal bounds pass, and an empty bound skips the check,
  // leaving that side open. A refusal returns before anything is written to CardsList.
  if (!postcodeFrom_.empty() && !postcodeTo_.empty() && Upper(postcodeTo_) < Upper(postcodeFrom_)) {
    AlertFromStringList(kWindowTexts, kRangeRefused);
    ProgramFailureFlag = 0;
    BeginEditField(kFilterPostcodeFromField);
    return false;
  }
  CardsList.tab = type_;
  std::copy(std::begin(entries_), std::end(entries_), std::begin(CardsList.customLists));
  CardsList.identifierSet = identifiers_;
  CardsList.lastContactBefore = lastContactBefore_;
  CardsList.recontactBy = followUpBy_;
  CardsList.postcodeFrom = postcodeFrom_;
  CardsList.postcodeTo = postcodeTo_;
  return true;
}

std::int32_t CardsFilterWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  // Committing first moves the text of the open field into the members that Accept reads. If
  // either step refuses, the window stays open.
  if (CommitCurrentField(1) == 0 || !Accept()) return 1;
  // This runs after Accept because both ways depend on the new CardsList: an open list window is
  // rebuilt at once, otherwise an event is posted to open one for the chosen card type.
  if (auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind));
      list != nullptr && list->ControllerWindowIndex() != -1) {
    list->Rebuild();
  } else {
    PostAppEvent(kOpenKindForValueQueue, kCardsListWindowKind, CardsList.tab);
  }
  PostClose();
  return 1;
}

std::int32_t CardsFilterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kFilterCardTypeField, kFilterLastContactField, kFilterFollowUpField,
                             kFilterIdentifiersField, kFilterPostcodeFromField, kFilterPostcodeToField,
                             kFilterCustomListNameField, kFilterCustomListNameField + 1, kFilterCustomListNameField + 2,
                             kFilterCustomListField, kFilterCustomListField + 1, kFilterCustomListField + 2}) {
    // The field being edited is skipped, since its member still holds the value from before the
    // edit and would be drawn over the typed text.
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}
