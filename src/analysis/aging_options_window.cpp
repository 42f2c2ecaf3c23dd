// The aging options (aging_options_window.h).
#include "analysis/aging_options_window.h"

#include "analysis/aging_analysis_window.h"
#include "analysis/date_box.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "win/window.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDateField = 100;
constexpr std::int32_t kOkButton = 0x4001;
constexpr std::int32_t kCancelButton = 0x4002;
constexpr std::int32_t kClosedBox = 0x4024;
constexpr std::int32_t kDocumentDateRadio = 0x4025;
constexpr std::int32_t kDueDateRadio = 0x4026;

std::int32_t AnalysisKindOf(std::int32_t side) { return side == 0 ? kReceivablesAnalysisKind : kPayablesAnalysisKind; }

constexpr std::int32_t kProcOpen = 16;

AgingOptionsWindow* Controller(std::int32_t side) {
  const std::int32_t kind = side == 0 ? kReceivablesOptionsKind : kPayablesOptionsKind;
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new AgingOptionsWindow(side);
  return static_cast<AgingOptionsWindow*>(*slot);
}

bool EditingDate(const AppWindowSlot* slot) { return slot != nullptr && slot->editFieldId == kDateField; }

void Check(std::int32_t own, std::int32_t id, bool on) {
  if (win::HWND control = FindChildWindowById(id, own)) win::SendMessage(control, win::BM_SETCHECK, on ? 1 : 0, 0);
}

}  // namespace

AgingOptionsWindow::AgingOptionsWindow(std::int32_t side)
    : WindowController(side == 0 ? kReceivablesOptionsKind : kPayablesOptionsKind, kDateField, kDateField, 0),
      side_(side) {}

std::int32_t AgingOptionsWindow::OnOpen() {
  working_ = AgingSideNow(side_);
  if (working_.agingDate == 0) working_.agingDate = TodayDayNumber;
  if (WindowController::OnOpen() == 0) return 0;
  ShowOptions();
  return 1;
}

void AgingOptionsWindow::ShowOptions() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  Check(own, kClosedBox, working_.listOption);
  Check(own, kDocumentDateRadio, !working_.dueDateAging);
  Check(own, kDueDateRadio, working_.dueDateAging);
  InvalidateWindowClient(own);
}

sys::CString AgingOptionsWindow::FieldText(std::int32_t fieldId) {
  return fieldId == kDateField ? FormatDate(working_.agingDate, 0) : sys::CString();
}

std::int32_t AgingOptionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // The date under the edit too, which covers it once it is shown.
  DateBox_Draw(kDateField, ControllerWindowIndex(), working_.agingDate, true);
  return 1;
}

std::int32_t AgingOptionsWindow::OnFieldEditBegin(sys::CString& text) {
  if (!EditingDate(CurrentSlot())) return 1;
  text = DateBox_EditText(working_.agingDate);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t AgingOptionsWindow::OnFieldEditEnd(std::int32_t failed) {
  if (EditingDate(CurrentSlot()) && failed == 0 && !DateBox_TakeTyped(&working_.agingDate)) return 0;
  return WindowController::OnFieldEditEnd(failed);
}

bool AgingOptionsWindow::Confirm() {
  if (CommitCurrentField(1) == 0) {
    ProgramFailureFlag = 0;
    BeginEditField(kDateField);
    return false;
  }
  AgingSideState& side = AgingSideNow(side_);
  const bool listChanged = side.listOption != working_.listOption;
  side.agingDate = working_.agingDate;
  side.dueDateAging = working_.dueDateAging;
  side.listOption = working_.listOption;
  auto* analysis = static_cast<AgingAnalysisWindow*>(GetKindController(AnalysisKindOf(side_)));
  if (analysis != nullptr && analysis->ControllerWindowIndex() >= 0) analysis->ShowOptions(listChanged);
  PostClose();
  return true;
}

std::int32_t AgingOptionsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButton: Confirm(); return 1;
    case kCancelButton: PostClose(); return 1;
    case kClosedBox: working_.listOption = !working_.listOption; break;
    case kDocumentDateRadio: working_.dueDateAging = false; break;
    case kDueDateRadio: working_.dueDateAging = true; break;
    default: return WindowController::OnItemHit(control);
  }
  ShowOptions();
  return 1;
}

void RegisterAgingOptionsWindows() {
  RegisterKindProc(kProcOpen, kReceivablesOptionsKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(kProcOpen, kPayablesOptionsKind, [](std::int32_t) { Controller(1)->OnOpen(); });
}
