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
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCardTypeNames = 1722;
constexpr std::int16_t kWindowTexts = kCardsFilterWindowKind;
constexpr std::int16_t kRangeRefused = 7;
constexpr std::int32_t kPostcodeLength = 10;
constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kLettersLength = 26;
constexpr std::int32_t kEditFields[] = {kFilterLastContactField, kFilterFollowUpField, kFilterIdentifiersField,
                                        kFilterPostcodeFromField, kFilterPostcodeToField};

bool IsEditField(std::int32_t field) {
  return std::find(std::begin(kEditFields), std::end(kEditFields), field) != std::end(kEditFields);
}

std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// A typed date: 0 for an empty text, false for one that is no date.
bool ReadDate(const sys::CString& typed, std::int32_t* day) {
  sys::CString text = typed;
  text.Trim();
  if (text.IsEmpty()) {
    *day = 0;
    return true;
  }
  if (ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Letters(std::uint32_t set) {
  char out[27];
  LettersOfMask(set, out);
  return out;
}

}  // namespace

CardsFilterWindow::CardsFilterWindow() : WindowController(kCardsFilterWindowKind, kFilterLastContactField, 0, 0) {}

std::int32_t CardsFilterWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  type_ = CardsList.tab;
  identifiers_ = CardsList.identifierSet;
  lastContactBefore_ = CardsList.lastContactBefore;
  followUpBy_ = CardsList.recontactBy;
  postcodeFrom_ = CardsList.postcodeFrom;
  postcodeTo_ = CardsList.postcodeTo;
  if (WindowController::OnOpen() == 0) return 0;
  BeginEditField(kFilterLastContactField);
  return 1;
}

std::int32_t CardsFilterWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
}

sys::CString CardsFilterWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kFilterLastContactField: return DateText(lastContactBefore_).c_str();
    case kFilterFollowUpField: return DateText(followUpBy_).c_str();
    case kFilterIdentifiersField: return Letters(identifiers_).c_str();
    case kFilterPostcodeFromField: return postcodeFrom_.c_str();
    case kFilterPostcodeToField: return postcodeTo_.c_str();
    case kFilterCardTypeField: return GetIndString(kCardTypeNames, type_ + 1);
    default: return sys::CString();
  }
}

std::int32_t CardsFilterWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  if (field == kFilterIdentifiersField) {
    AllowUpperCaseTextKeys(kLettersLength);
  } else {
    AllowTextKeys(field == kFilterPostcodeFromField || field == kFilterPostcodeToField ? kPostcodeLength : kDateLength);
  }
  editing_ = 1;
  return 1;
}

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
  if (IsEditField(field) && EditString != FieldText(field)) {
    if (!StoreField(field, EditString)) {
      ProgramFailureFlag = 0;
      return 0;
    }
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

void CardsFilterWindow::ChooseCardType(std::int32_t type) {
  if (type < 0 || type > 4 || type == type_) return;
  type_ = type;
  InvalidateFieldInWindow(kFilterCardTypeField, ControllerWindowIndex());
}

std::int32_t CardsFilterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kFilterCardTypeField) {
    if (CommitCurrentField(1) == 0) return 1;
    ChooseCardType(PopupFieldSelectAt(fieldIndex, kCardTypeNames, type_));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// A range of ZIP codes whose upper bound sorts before its lower bound,
// whatever their case, is refused.
bool CardsFilterWindow::Accept() {
  if (!postcodeFrom_.empty() && !postcodeTo_.empty() && Upper(postcodeTo_) < Upper(postcodeFrom_)) {
    AlertFromStringList(kWindowTexts, kRangeRefused);
    ProgramFailureFlag = 0;
    BeginEditField(kFilterPostcodeFromField);
    return false;
  }
  // The custom list entries of the filter belong to one card type.
  if (type_ != CardsList.tab) std::fill(std::begin(CardsList.customLists), std::end(CardsList.customLists), 0);
  CardsList.tab = type_;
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
  if (CommitCurrentField(1) == 0 || !Accept()) return 1;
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
                             kFilterIdentifiersField, kFilterPostcodeFromField, kFilterPostcodeToField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}
