// The employee termination window.
#include "cards/employee_termination_window.h"

#include <string>

#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDateLength = 10;
constexpr std::int32_t kNotesLines = 6;

// The name is only shown and the reason comes from a pop-up, so neither takes typed text.
bool IsEditField(std::int32_t field) {
  return field == kTerminationDateField || field == kTerminationTextField || field == kTerminationNotesField;
}

}  // namespace

EmployeeTerminationWindow::EmployeeTerminationWindow()
    : WindowController(kEmployeeTerminationKind, kTerminationDateField, 0, kRecordTypeCard) {}

// A window index of -1 means the window is not open yet. When it is open, the call gives 1 before
// loading, so the edits under way are kept. Otherwise the copy and card_ are filled before the
// base class opens the window, because FieldText and UpdateFieldEnable draw on them.
std::int32_t EmployeeTerminationWindow::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  if (!EmployeeTermination_Load(card, &edited_)) return 0;
  card_ = card;
  if (WindowController::OnOpen() == 0) return 0;
  BeginEditField(kTerminationDateField);
  return 1;
}

// The record id passed in is ignored; the base class is given the card this window was opened for.
std::int32_t EmployeeTerminationWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                          std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, card_);
}

// Apart from the name, the text comes from the edited copy, not from the stored card. The same
// text fills the edit, is compared when the edit ends and is painted, so a change of format here
// affects all three.
sys::CString EmployeeTerminationWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kTerminationNameField: return Card_GetDisplayName(card_);
    case kTerminationDateField: return edited_.date != 0 ? FormatDate(edited_.date, 0) : sys::CString();
    case kTerminationTextField: return edited_.text.c_str();
    case kTerminationReasonField: return GetIndString(kTerminationReasons, edited_.reason + 1);
    case kTerminationNotesField: return edited_.notes.c_str();
    default: return sys::CString();
  }
}

std::int32_t EmployeeTerminationWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsEditField(slot->editFieldId) || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  EditString = FieldText(field);
  // The notes are limited by lines while typing, the other two fields by characters; the notes'
  // length is applied when the edit ends.
  if (field == kTerminationNotesField) {
    AllowMultilineTextKeys(kNotesLines);
  } else {
    AllowTextKeys(field == kTerminationTextField ? kTerminationTextLength : kDateLength);
  }
  editing_ = 1;
  return 1;
}

std::int32_t EmployeeTerminationWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  // Trimmed before comparing, so a date field holding only blanks counts as emptied and clears the
  // termination.
  text.Trim();
  if (IsEditField(field) && text != FieldText(field)) {
    if (field == kTerminationDateField) {
      if (text.IsEmpty()) {
        EmployeeTermination_ClearDate(&edited_);
      } else if (ParseDate(text, 0) == 0) {
        // An unreadable date leaves the copy as it was and returns before the base class ends the
        // edit. The flag is reset because OnFieldEditBegin and OnItemHit do nothing while it is
        // set.
        ProgramFailureFlag = 0;
        return 0;
      } else {
        edited_.date = ParsedDayNumber;
      }
      // The whole window is redrawn, because clearing the date also changes the reason and both
      // texts.
      InvalidateWindowClient(ControllerWindowIndex());
    }
    // A text of 50 characters keeps its first 40.
    if (field == kTerminationTextField) edited_.text = std::string(text.c_str()).substr(0, kTerminationTextLength);
    if (field == kTerminationNotesField) edited_.notes = std::string(text.c_str()).substr(0, kTerminationNotesLength);
    InvalidateFieldInWindow(field, ControllerWindowIndex());
  }
  return WindowController::OnFieldEditEnd(failed);
}

// A negative value is no reason, as they count from 0; it leaves the copy alone, as does choosing
// the current reason again.
void EmployeeTerminationWindow::ChooseReason(std::int16_t reason) {
  if (reason < 0 || reason == edited_.reason) return;
  edited_.reason = reason;
  InvalidateFieldInWindow(kTerminationReasonField, ControllerWindowIndex());
}

std::int32_t EmployeeTerminationWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  // An index outside the slot's fields gives id 0, which matches no field here and falls through
  // to the base class.
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kTerminationReasonField) {
    // The open edit is committed before the pop-up appears. Committing an emptied date sets the
    // reason back to 3, which has to happen before the new choice or it would overwrite it. If the
    // commit is refused, the pop-up stays shut.
    if (CommitCurrentField(1) == 0) return 1;
    ChooseReason(static_cast<std::int16_t>(PopupFieldSelectAt(fieldIndex, kTerminationReasons, edited_.reason)));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t EmployeeTerminationWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  // Brings the text still being typed into the copy before it is stored; a refused commit, such as
  // an unreadable date, leaves the window open and the card unchanged.
  if (CommitCurrentField(1) == 0) return 1;
  EmployeeTermination_Store(card_, edited_);
  ProgramFailureFlag = 0;
  PostClose();
  return 1;
}

std::int32_t EmployeeTerminationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kTerminationNameField, kTerminationDateField, kTerminationTextField,
                             kTerminationReasonField, kTerminationNotesField}) {
    // The field being edited is skipped, as its current text is in the edit and may differ from
    // the copy; so is a field the window does not have.
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    // Keeps the text off the field's edges: a field from 100 to 200 across is drawn between 103
    // and 197.
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}
