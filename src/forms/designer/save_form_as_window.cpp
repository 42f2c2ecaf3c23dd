// Save Form As (save_form_as_window.h).
#include "forms/designer/save_form_as_window.h"

#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/form_choices.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kAllowedItem = 3;
constexpr std::int16_t kProcOpen = 16;
constexpr std::int32_t kFormNameLines = 2;

struct SaveFormAsRequest {
  std::int32_t formType = 0;
  FormLayout layout;
  FormLayoutEntry entry;
};

SaveFormAsRequest& Request() {
  static SaveFormAsRequest request;
  return request;
}

SaveFormAsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kSaveFormAsKind);
  if (*slot == nullptr) *slot = new SaveFormAsWindow();
  return static_cast<SaveFormAsWindow*>(*slot);
}

// The saved file becomes the user's custom layout of the form type, the
// layout its prints use, and the designer's next load; when the company
// file takes no update the file stays written and nothing else changes.
void HandSavedLayoutToDesigner(std::int32_t formType, const SaveFormAsNames& names) {
  FormChoices choices = LoadFormChoices();
  if (formType >= 0 && formType < kFormTypeCount)
    choices.sources[static_cast<std::size_t>(formType)] = static_cast<std::int16_t>(kLayoutSourceCustom);
  if (!SaveFormChoicesAndLayout(choices, formType, names.fileName)) {
    ProgramFailureFlag = 0;
    return;
  }
  FormDesignerRequest& request = CurrentDesignerRequest();
  request.formType = formType;
  request.layoutSource = kLayoutSourceCustom;
  request.entry = FormLayoutEntry{names.fileName, names.formName, formType, kLayoutSourceCustom};
  request.reopenAfterSave = true;
  TellOfChangedLayoutFiles();
  PostAppEvent(kOpenKindQueue, kFormDesignerKind);
}

}  // namespace

SaveFormAsWindow::SaveFormAsWindow() : WindowController(kSaveFormAsKind, kSaveFormFileField, kSaveFormNameField, 0) {}

std::int32_t SaveFormAsWindow::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (WindowController::OnOpen() == 0 || wasOpen) return 0;
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  names_ = ProposedSaveFormAsNames(Request().formType, Request().entry, today.month, today.day);
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kSaveFormFileField);
  return 1;
}

sys::CString SaveFormAsWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kSaveFormFileField: return names_.fileName.c_str();
    case kSaveFormNameField: return names_.formName.c_str();
    default: return sys::CString();
  }
}

std::int32_t SaveFormAsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kSaveFormFileField && field != kSaveFormNameField) return 0;
  text = FieldText(field);
  ClearKeyFilter();
  if (field == kSaveFormFileField)
    AllowCodeKeys(GetIndString(kSaveFormAsList, kAllowedItem).c_str(), kSaveFormFileNameLength, false);
  else
    AllowMultilineTextKeys(kFormNameLines);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t SaveFormAsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  sys::CString typed = EditString;
  TrimString(typed, false);
  const std::string text = typed.c_str();
  if (slot->editFieldId == kSaveFormFileField) {
    if (const std::int16_t refusal = RefusalOfFormFileName(text)) {
      AlertFromStringList(kSaveFormAsList, refusal);
      ProgramFailureFlag = 1;
      return 0;
    }
    names_.fileName = text.substr(0, kSaveFormFileNameLength);
  } else if (slot->editFieldId == kSaveFormNameField) {
    names_.formName = text.substr(0, kSaveFormNameLength);
  }
  InvalidateFieldInWindow(slot->editFieldId, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

bool SaveFormAsWindow::Save() {
  if (CommitCurrentField(1) == 0) return false;
  SaveFormAsRequest& request = Request();
  if (!SaveFormLayoutAs(request.formType, &request.layout, names_)) {
    ProgramFailureFlag = 0;
    BeginEditField(kSaveFormFileField);
    return false;
  }
  HandSavedLayoutToDesigner(request.formType, names_);
  PostClose();
  return true;
}

std::int32_t SaveFormAsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kSaveFormSaveButton:
      ProgramFailureFlag = 0;
      Save();
      return 1;
    case kSaveFormCancelButton:
      PostClose();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t SaveFormAsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const std::int32_t field : {kSaveFormFileField, kSaveFormNameField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    const sys::CString text = FieldText(field);
    if (field == kSaveFormNameField)
      DrawTextBox(text.c_str(), static_cast<int>(text.GetLength()), &inset, gdi::DT_LEFT | gdi::DT_WORDBREAK);
    else
      DrawTextJustified(text, kJustifyLeft, &inset);
  }
  return 1;
}

void OpenSaveFormAs(std::int32_t formType, const FormLayout& layout, const FormLayoutEntry& entry) {
  Request() = SaveFormAsRequest{formType, layout, entry};
  PostAppEvent(kOpenKindQueue, kSaveFormAsKind, 0);
}

void RegisterSaveFormAsWindow() {
  RegisterKindProc(kProcOpen, kSaveFormAsKind, [](std::int32_t) { Controller()->OnOpen(); });
}
