// The date entry pop-up (date_entry_popup.h).
#include "analysis/date_entry_popup.h"

#include "analysis/date_box.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_window.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "objects/fiscal_periods.h"
#include "win/window.h"
#include "windows/class_factory.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDateField = 100;
constexpr std::int32_t kOkButton = 0x4001;
constexpr std::int32_t kCancelButton = 0x4002;

bool EditingDate(const AppWindowSlot* slot) { return slot != nullptr && slot->editFieldId == kDateField; }

}  // namespace

DateEntryPopup::DateEntryPopup() : WindowController(kDateEntryPopupKind, kDateField, kDateField, 0) {
  ToDoList_ActionDate() = TodayDayNumber;
}

std::int32_t DateEntryPopup::OnOpen() {
  if (WindowController::OnOpen() == 0) return 0;
  BeginEditField(kDateField);
  return 1;
}

sys::CString DateEntryPopup::FieldText(std::int32_t fieldId) {
  return fieldId == kDateField ? FormatDate(ToDoList_ActionDate(), 0) : sys::CString();
}

std::int32_t DateEntryPopup::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return 1;
  DateBox_Draw(kDateField, own, ToDoList_ActionDate(), !EditingDate(&AppWindows[own]));
  return 1;
}

std::int32_t DateEntryPopup::OnFieldEditBegin(sys::CString& text) {
  if (!EditingDate(CurrentSlot())) return 1;
  text = DateBox_EditText(ToDoList_ActionDate());
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t DateEntryPopup::OnFieldEditEnd(std::int32_t failed) {
  if (EditingDate(CurrentSlot()) && failed == 0 && !DateBox_TakeTyped(&ToDoList_ActionDate())) return 0;
  return WindowController::OnFieldEditEnd(failed);
}

bool DateEntryPopup::Confirm() {
  if (CommitCurrentField(1) == 0) return false;
  ProgramFailureFlag = 0;
  ValidateTransactionDate(ToDoList_ActionDate(), false, 0);
  if (ProgramFailureFlag == 0) ConfirmDateAfterToday(ToDoList_ActionDate());
  if (ProgramFailureFlag != 0) {
    ProgramFailureFlag = 0;
    BeginEditField(kDateField);
    return false;
  }
  // Out of sight at once, so that what the action says is not shown over
  // it; the window itself goes once the event has been handled.
  win::ShowWindow(AppWindows[ControllerWindowIndex()].hwnd, win::SW_HIDE);
  PostClose();
  return true;
}

std::int32_t DateEntryPopup::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kOkButton) {
    if (Confirm()) ToDoList_RunActionFromPopup();
    return 1;
  }
  if (id == kCancelButton) {
    PostClose();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void RegisterDateEntryPopupClass() {
  RegisterControllerClass(kDateEntryPopupKind, [](std::int32_t) -> WindowController* { return new DateEntryPopup(); });
}
