// The check before printing the batch's employee forms; see
// pay_forms_print_check.h.
#include "forms/pay_forms_print_check.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "forms/batch_print_run.h"
#include "forms/batch_window.h"
#include "objects/record_fields.h"
#include "payroll/payroll_information_window.h"
#include "payroll/payroll_readiness.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int32_t kTextField = 104;
// The company's set-up flag of payroll in use (Payroll Information sets it).
constexpr int kPayrollInUseFlag = 792;
constexpr std::int16_t kPageTextItem = 1;

bool IsEmployee(std::int32_t card) {
  const std::uint8_t* r = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength) : nullptr;
  if (r == nullptr) return false;
  const bool employee = GetField<std::int16_t>(r, card::kType) == card::kEmployee;
  ReleaseRecord(kRecordTypeCard, card);
  return employee;
}

}  // namespace

std::int16_t PayFormsPrintCheck_Refusal(const std::vector<std::int32_t>& marked) {
  for (const std::int32_t card : marked) {
    if (!IsEmployee(card)) return kNotAnEmployeeItem;
  }
  return PayrollSetUpFlag(kPayrollInUseFlag) ? 0 : kPayrollNotSetUpItem;
}

PayFormsPrintCheckWindow::PayFormsPrintCheckWindow() : WindowController(kPayFormsPrintCheckKind, 0, 0, 0) {}

void PayFormsPrintCheckWindow::Confirm() {
  const std::vector<std::int32_t> marked = PrintFormsBatch_Marked();
  const std::int16_t refusal = PayFormsPrintCheck_Refusal(marked);
  PostClose();
  if (refusal != 0) {
    AlertFromStringList(kPayFormsCheckTexts, refusal);
    if (refusal == kPayrollNotSetUpItem) PostAppEvent(kOpenKindQueue, kPayrollInformationKind);
    return;
  }
  PrintFormsBatch_Run(marked);
}

std::int32_t PayFormsPrintCheckWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  Confirm();
  return 1;
}

sys::CString PayFormsPrintCheckWindow::FieldText(std::int32_t fieldId) {
  return fieldId == kTextField ? GetIndString(kPayFormsCheckTexts, kPageTextItem) : sys::CString();
}

std::int32_t PayFormsPrintCheckWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1 || FindFieldIndexById(kTextField, own) < 0) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  gdi::RECT rect = GetFieldRectById(kTextField, own);
  EraseRect(&rect);
  const sys::CString text = FieldText(kTextField);
  DrawTextBox(text.c_str(), static_cast<int>(std::strlen(text.c_str())), &rect, 0);
  return 1;
}

void RegisterPayFormsPrintCheckWindow() {
  RegisterControllerClass(kPayFormsPrintCheckKind,
                          [](std::int32_t) -> WindowController* { return new PayFormsPrintCheckWindow(); });
}
