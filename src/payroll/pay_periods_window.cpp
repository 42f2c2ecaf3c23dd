// The pay periods window; see pay_periods_window.h.
#include "payroll/pay_periods_window.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "payroll/process_payroll_window.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 16275;
constexpr std::int16_t kFrequencyNames = 16276;
constexpr std::int16_t kItemNothingPaid = 5;
constexpr std::int16_t kItemPartTooBig = 6;
constexpr std::int16_t kItemTooManyPeriods = 7;
constexpr std::int32_t kNumberLength = 5;
constexpr std::int32_t kNumberDecimals = 3;

std::string FrequencyName(std::int32_t frequency) {
  return GetIndString(kFrequencyNames, static_cast<std::int16_t>(frequency + 1)).c_str();
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string ItemWith(std::int16_t item, const std::string& p0) {
  sys::CString text = GetIndString(kTexts, item);
  SubstituteParams(text, p0.c_str(), "", "", "");
  return text.c_str();
}

ProcessPayrollWindow* OpenProcessPayroll() {
  if (FindWindowNumberOfKind(kProcessPayrollKind) == -1) return nullptr;
  return dynamic_cast<ProcessPayrollWindow*>(GetKindController(kProcessPayrollKind));
}

}  // namespace

std::int32_t PayPeriodsPerYearOf(std::int32_t frequency) {
  static constexpr std::int32_t kPerYear[4] = {52, 26, 24, 12};
  return frequency >= 0 && frequency < 4 ? kPerYear[frequency] : 52;
}

PayPeriodNumbers PayPeriods_Shown(PayPeriodNumbers n) {
  if (n.part < 0 || n.part > 1) n.part = 1;
  if (n.whole > PayPeriodsPerYearOf(n.frequency)) n.whole = PayPeriodsPerYearOf(n.frequency);
  return n;
}

bool PayPeriods_TakePart(PayPeriodNumbers* n, double typed) {
  if (typed <= 1) {
    n->part = typed;
    return true;
  }
  AlertListStringParams(kTexts, kItemPartTooBig, LowerCase(FrequencyName(n->frequency)).c_str(), "", "", "");
  if (n->part + n->whole <= 0) n->part = 1;
  return false;
}

void PayPeriods_TakeWhole(PayPeriodNumbers* n, double typed) {
  const std::int32_t most = PayPeriodsPerYearOf(n->frequency);
  if (typed <= most) {
    n->whole = typed;
    return;
  }
  AlertListStringParams(kTexts, kItemTooManyPeriods, std::to_string(most).c_str(), FrequencyName(n->frequency).c_str(),
                        "", "");
  n->whole = most;
}

bool PayPeriods_Valid(const PayPeriodNumbers& n) {
  if (n.part + n.whole > 0) return true;
  AlertListStringParams(kTexts, kItemNothingPaid, LowerCase(FrequencyName(n.frequency)).c_str(), "", "", "");
  return false;
}

PayPeriodsWindow::PayPeriodsWindow() : WindowController(kPayPeriodsKind, 0, 0, 0) {}

std::int32_t PayPeriodsWindow::OnOpen() {
  if (ControllerWindowIndex() == -1) {
    numbers_ = PayPeriodNumbers{};
    if (ProcessPayrollWindow* run = OpenProcessPayroll()) {
      numbers_.part = run->PeriodPart();
      numbers_.whole = run->WholePeriods();
      numbers_.frequency = std::max(0, run->Run().runCode - 1);
    }
    numbers_ = PayPeriods_Shown(numbers_);
    SetRecordKey(0, GetCompanyInfoRecord());
  }
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  BeginEditField(kPeriodsPartField);
  return 1;
}

std::int32_t PayPeriodsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

sys::CString PayPeriodsWindow::FieldText(std::int32_t fieldId) {
  const std::string name = FrequencyName(numbers_.frequency);
  switch (fieldId) {
    case 100: return ItemWith(1, LowerCase(name)).c_str();
    case 101: return ItemWith(2, name).c_str();
    case kPeriodsPartField: return Number(numbers_.part).c_str();
    case 103: return ItemWith(3, name).c_str();
    case kPeriodsWholeField: return Number(numbers_.whole).c_str();
    case 105: return ItemWith(4, LowerCase(name)).c_str();
    case kPeriodsTotalField: return Number(numbers_.part + numbers_.whole).c_str();
    default: return sys::CString();
  }
}

std::int32_t PayPeriodsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kPeriodsPartField && field != kPeriodsWholeField) return 0;
  EditString = FieldText(field);
  AllowNumberKeys(kNumberLength, kNumberDecimals, false);
  editing_ = 1;
  return 1;
}

std::int32_t PayPeriodsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  text.Trim();
  if (std::string(text.c_str()) != std::string(FieldText(field).c_str())) {
    const double typed = ParseDouble(text.c_str(), kNumberDecimals);
    if (field == kPeriodsPartField) PayPeriods_TakePart(&numbers_, typed);
    if (field == kPeriodsWholeField) PayPeriods_TakeWhole(&numbers_, typed);
  }
  InvalidateWindowClient(ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

bool PayPeriodsWindow::Confirm() {
  if (CommitCurrentField(1) == 0) return false;
  if (!PayPeriods_Valid(numbers_)) {
    BeginEditField(kPeriodsPartField);
    return false;
  }
  if (ProcessPayrollWindow* run = OpenProcessPayroll()) run->SetPayPeriods(numbers_.part, numbers_.whole);
  PostClose();
  return true;
}

std::int32_t PayPeriodsWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  Confirm();
  return 1;
}

std::int32_t PayPeriodsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {100, 101, kPeriodsPartField, 103, kPeriodsWholeField, 105, kPeriodsTotalField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    if (field == 100) {
      EraseRect(&rect);
      DrawWrappedText(FieldText(field), &rect, TextFormat{}, 0);
    } else {
      DrawTextJustified(FieldText(field), 0, &inset);
    }
  }
  return 1;
}

void RegisterPayPeriodsWindow() {
  RegisterControllerClass(kPayPeriodsKind, [](std::int32_t) -> WindowController* { return new PayPeriodsWindow(); });
}
