// The payroll start page; see payroll_start_window.h.
#include "payroll/payroll_start_window.h"

#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 16800;
constexpr std::int32_t kTimesheetKind = 221;
constexpr std::int32_t kProcessPayrollKind = 208;
constexpr std::int32_t kFirstTextField = 102;
constexpr std::int32_t kLastTextField = 109;

std::int32_t nextKind = kProcessPayrollKind;

}  // namespace

void PayrollStart_SetNextKind(std::int32_t kind) { nextKind = kind; }

std::int32_t PayrollStart_NextKind() { return nextKind == kTimesheetKind ? kTimesheetKind : kProcessPayrollKind; }

PayrollStartWindow::PayrollStartWindow() : WindowController(kPayrollStartKind, 0, 0, 0) {}

std::int32_t PayrollStartWindow::OnOpen() {
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  if (win::HWND box = FindChildWindowById(kPayrollStartOffBox, ControllerWindowIndex())) {
    SetControlDisplayValue(box, GetPreferenceFlag(kPrefNoPayrollStart) != 0 ? 1 : 0);
  }
  return 1;
}

// Items 1 to 8 of list 16800 are the page's texts, fields 102 to 109.
sys::CString PayrollStartWindow::FieldText(std::int32_t fieldId) {
  if (fieldId < kFirstTextField || fieldId > kLastTextField) return sys::CString();
  return GetIndString(kTexts, static_cast<std::int16_t>(fieldId - kFirstTextField + 1));
}

void PayrollStartWindow::ToggleNotShown() {
  const std::int32_t shownOff = GetPreferenceFlag(kPrefNoPayrollStart) != 0 ? 0 : 1;
  if (BeginUpdate()) {
    SetPreferenceFlag(kPrefNoPayrollStart, shownOff);
    EndUpdate();
  }
  if (win::HWND box = FindChildWindowById(kPayrollStartOffBox, ControllerWindowIndex())) {
    SetControlDisplayValue(box, GetPreferenceFlag(kPrefNoPayrollStart) != 0 ? 1 : 0);
  }
}

void PayrollStartWindow::GoOn() {
  PostClose();
  PostAppEvent(kOpenKindQueue, PayrollStart_NextKind());
}

std::int32_t PayrollStartWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kPayrollStartOffBox) {
    ToggleNotShown();
    return 1;
  }
  if (id != kOkButtonId) return WindowController::OnItemHit(control);
  GoOn();
  return 1;
}

std::int32_t PayrollStartWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field = kFirstTextField; field <= kLastTextField; ++field) {
    if (FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    DrawWrappedText(FieldText(field), &rect, TextFormat{}, 0);
  }
  return 1;
}

void RegisterPayrollStartWindow() {
  RegisterControllerClass(kPayrollStartKind, [](std::int32_t) -> WindowController* { return new PayrollStartWindow(); });
}
