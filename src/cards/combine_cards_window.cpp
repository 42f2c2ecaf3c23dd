// The combine cards window.
#include "cards/combine_cards_window.h"

#include <string>

#include "cards/card_combine.h"
#include "cards/card_fields.h"
#include "cards/cards_list_window.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCombineTexts = 1721;
constexpr std::int16_t kItemAsk = 2;
constexpr std::int16_t kItemChooseRemove = 5;
constexpr std::int16_t kCardLookup = 177;
constexpr std::int16_t kCandidatesList = 306;
constexpr std::int16_t kRemovableList = 307;
constexpr std::int16_t kAccountTypeNames = 527;
constexpr std::int16_t kIncomeName = 4;
constexpr std::int16_t kExpenseName = 6;
constexpr std::int16_t kDifferenceQuestionBase = -2;  // question d is item d - 2
constexpr std::int32_t kAccountsDiffer = 4;
constexpr std::int32_t kNameLength = 50;

bool IsCardField(std::int32_t field) { return field == kCombineRemoveField || field == kCombineKeepField; }

// The card to remove is chosen among the kept card's candidates.
std::int16_t LookupListOf(std::int32_t field) { return field == kCombineRemoveField ? kRemovableList : kCardLookup; }

std::string Name(std::int32_t card) { return card != 0 ? Card_GetDisplayName(card).c_str() : ""; }

// The lists of the cards the kept card may be combined with follow it.
void FollowKeptCard(std::int32_t keep) {
  SetCombineCardsKeptCard(keep);
  FreeRecordList(kCandidatesList);
  FreeRecordList(kRemovableList);
}

bool IsRemovable(std::int32_t card) {
  if (!IsRecordListBuilt(kRemovableList)) BuildRecordList(kRemovableList);
  return IsValueInArray(RecordListBlock(kRemovableList), RecordListCount(kRemovableList), card);
}

// The question before combining: the plain one, or the one that names what
// the two cards' set-ups differ in.
bool ConfirmCombine(std::int32_t keep, std::int32_t remove) {
  const std::int32_t d = CombineCards_DifferenceCode(keep, remove);
  if (d == kCombineNoDifference) {
    return AskQuestion(Name(remove).c_str(), Name(keep).c_str(), "", "", kCombineTexts, kItemAsk, 0, 1, false);
  }
  std::string account;
  if ((d - kCombineNoDifference) & kAccountsDiffer) {
    account = GetIndString(kAccountTypeNames, Card_GetType(keep) == card::kCustomer ? kIncomeName : kExpenseName).c_str();
  }
  return AskQuestion(Name(remove).c_str(), Name(keep).c_str(), account.c_str(), "", kCombineTexts,
                     static_cast<std::int16_t>(d + kDifferenceQuestionBase), 0, 1, false);
}

}  // namespace

CombineCardsWindow::CombineCardsWindow()
    : WindowController(kCombineCardsWindowKind, kCombineRemoveField, 0, kRecordTypeCard) {}

std::int32_t CombineCardsWindow::OnOpenWithRecord(std::int32_t keep, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  keep_ = keep > 0 && Card_GetType(keep) != 0 ? keep : 0;
  remove_ = 0;
  FollowKeptCard(keep_);
  if (WindowController::OnOpen() == 0) {
    FollowKeptCard(0);  // refused (a barred user) or not opened
    return 0;
  }
  BeginEditField(kCombineRemoveField);
  return 1;
}

std::int32_t CombineCardsWindow::OnClose() {
  FollowKeptCard(0);
  return WindowController::OnClose();
}

std::int32_t CombineCardsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, 1);
}

sys::CString CombineCardsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kCombineKeepField) return Name(keep_).c_str();
  if (fieldId == kCombineRemoveField) return Name(remove_).c_str();
  return sys::CString();
}

std::int32_t CombineCardsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsCardField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t current = slot->editFieldId == kCombineKeepField ? keep_ : remove_;
  std::int32_t out = current;
  CardField_HandleNoNew(1, current, LookupListOf(slot->editFieldId), &out);
  EditString = FieldText(slot->editFieldId);
  AllowTextKeys(kNameLength);
  editing_ = 1;
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t CombineCardsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (IsCardField(field) && std::string(EditString.c_str()) != std::string(FieldText(field).c_str())) {
    std::int32_t& card = field == kCombineKeepField ? keep_ : remove_;
    std::int32_t chosen = 0;
    if (!EditString.IsEmpty()) {
      chosen = card;
      CardField_HandleNoNew(0, card, LookupListOf(field), &chosen);
      if (ProgramFailureFlag != 0) return 0;
    }
    card = chosen;
    if (field == kCombineKeepField) FollowKeptCard(keep_);
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t CombineCardsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void CombineCardsWindow::Combine() {
  if (remove_ == 0) {
    AlertFromStringList(kCombineTexts, kItemChooseRemove);
    BeginEditField(kCombineRemoveField);
    return;
  }
  CombineError error = CheckCardsToCombine(keep_, remove_);
  if (error == kCombineOk && !IsRemovable(remove_)) error = kCombineNotCandidate;
  if (error == kCombineOk) {
    if (!ConfirmCombine(keep_, remove_)) {
      BeginEditField(kCombineRemoveField);
      return;
    }
    error = CombineCards(keep_, remove_);
  }
  if (error != kCombineOk) {
    AlertFromStringList(kCombineTexts, static_cast<std::int16_t>(error < 0 ? 3 : 3 + error));
    ProgramFailureFlag = 0;
    BeginEditField(kCombineRemoveField);
    return;
  }
  if (auto* list = static_cast<CardsListWindow*>(GetKindController(kCardsListWindowKind))) list->Rebuild();
  PostClose();
}

std::int32_t CombineCardsWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (CommitCurrentField(1) == 0) return 1;
  Combine();
  return 1;
}

std::int32_t CombineCardsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kCombineKeepField, kCombineRemoveField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}
