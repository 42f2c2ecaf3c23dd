// The employment classification windows; see
// employment_classification_windows.h.
#include "payroll/employment_classification_windows.h"

#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "objects/employment_classifications.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/class_factory.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDeleteItem = 1;
constexpr std::int32_t kNameColumn = 1;

}  // namespace

ClassificationsListWindow::ClassificationsListWindow()
    : ListWindowController(kClassificationsListKind, kClassificationsList, kClassificationWindowKind) {}

std::int32_t ClassificationsListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(CurrentRecordId() != 0, kClassificationTexts, kDeleteItem, text);
}

std::int32_t ClassificationsListWindow::Revert() {
  const std::int32_t selected = CurrentRecordId();
  if (selected == 0) return 0;
  NamedList_DeleteChecked(selected);
  RebuildShownList(false);
  return 1;
}

std::int32_t ClassificationsListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kClassificationListReport;
  order.group = kClassificationListReportGroup;
  order.listNumber = kClassificationsList;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t ClassificationsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ClassificationsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    win::RECT name = GetFieldRectById(p.firstCell + kNameColumn, CurrentWindow);
    gdi::FillRect(p.dc, &name, p.white);
    if (p.id != 0) DrawCellText(p.dc, name, Classification_GetName(p.id).c_str(), 0, gdi::DT_LEFT, false);
  });
}

ClassificationWindow::ClassificationWindow() : WindowController(kClassificationWindowKind, 0, 0, 0) {}

std::int32_t ClassificationWindow::OnOpenWithRecord(std::int32_t classification, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1) {
    if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  } else {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
    if (classification != 0 && classification == shown_) return 1;
    if (CommitCurrentField(1) == 0 || ProgramFailureFlag != 0) return 1;
  }
  shown_ = classification;
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kClassificationNameField);
  return 1;
}

std::int32_t ClassificationWindow::OnClose() {
  if (WindowController::OnClose() == 0) return 0;
  shown_ = 0;
  return 1;
}

sys::CString ClassificationWindow::FieldText(std::int32_t fieldId) {
  return fieldId == kClassificationNameField ? Classification_GetName(shown_) : sys::CString();
}

std::int32_t ClassificationWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0 || slot->editFieldId != kClassificationNameField) return 0;
  EditString = FieldText(kClassificationNameField);
  AllowTextKeys(kClassificationMaxName);
  editing_ = 1;
  return 1;
}

std::int32_t ClassificationWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (slot->editFieldId == kClassificationNameField && !Classification_TakeTypedName(&shown_, EditString.c_str())) {
    ProgramFailureFlag = 1;
    return 0;
  }
  InvalidateWindowClient(ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t ClassificationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || AppWindows[own].editFieldId == kClassificationNameField) return 1;
  const gdi::RECT rect = GetFieldRectById(kClassificationNameField, own);
  const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  DrawTextJustified(FieldText(kClassificationNameField), 0, &inset);
  return 1;
}

std::int32_t ClassificationWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(shown_ != 0, kClassificationTexts, kDeleteItem, text);
}

// Deleted or kept, the window lets the classification go and closes.
std::int32_t ClassificationWindow::Revert() {
  if (shown_ == 0) return 0;
  CommitCurrentField(0);
  NamedList_DeleteChecked(shown_);
  shown_ = 0;
  PostClose();
  return 1;
}

void RegisterEmploymentClassificationWindows() {
  RegisterControllerClass(kClassificationsListKind,
                          [](std::int32_t) -> WindowController* { return new ClassificationsListWindow(); });
  RegisterControllerClass(kClassificationWindowKind,
                          [](std::int32_t) -> WindowController* { return new ClassificationWindow(); });
}
