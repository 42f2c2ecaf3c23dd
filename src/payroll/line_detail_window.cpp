// The line detail window; see line_detail_window.h.
#include "payroll/line_detail_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/string_utils.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "payroll/pay_employee_window.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDetailTexts = 17400;
constexpr std::int16_t kDateOrderItem = 7;
constexpr std::int32_t kReadOnlyMode = 3;
constexpr std::int32_t kNoteLength = 255;
constexpr std::int32_t kHoursKeys = 8;

std::int32_t& Mode() {
  static std::int32_t mode = -1;
  return mode;
}

// The hours with 3 decimals, trailing zeros trimmed.
sys::CString HoursText(double hours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", hours);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s.c_str();
}

sys::CString DateText(DayNumber day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

}  // namespace

void StageLineDetail(const StagedLineDetail& staged, std::int32_t mode) {
  StagedDetail() = staged;
  Mode() = mode;
}

void ClearStagedLineDetail() {
  StagedDetail() = StagedLineDetail{};
  Mode() = -1;
}

std::int32_t StagedLineDetailMode() { return Mode(); }

StagedLineDetail& StagedDetail() {
  static StagedLineDetail staged;
  return staged;
}

DayNumber LineDetail_FirstDate(const PayrollDetail& detail) { return static_cast<DayNumber>(detail.valueP); }
DayNumber LineDetail_LastDate(const PayrollDetail& detail) { return static_cast<DayNumber>(detail.valueQ); }

bool LineDetail_SetFirstDate(PayrollDetail* detail, DayNumber date) {
  detail->valueP = date;
  if (LineDetail_LastDate(*detail) == 0 || LineDetail_LastDate(*detail) >= date) return true;
  detail->valueQ = date;
  return false;
}

bool LineDetail_SetLastDate(PayrollDetail* detail, DayNumber date) {
  detail->valueQ = date;
  if (LineDetail_FirstDate(*detail) == 0 || LineDetail_FirstDate(*detail) <= date) return true;
  detail->valueP = date;
  return false;
}

LineDetailWindow::LineDetailWindow() : WindowController(kLineDetailKind, kDetailHoursField, kDetailNoteField) {}

// Opens whenever a detail is staged, a new paycheck's (mode 0) as well.
std::int32_t LineDetailWindow::OnOpenWithRecord(std::int32_t mode, std::int32_t doOpen) {
  if (doOpen == 0 || StagedLineDetailMode() < 0) return 0;
  OpenControllerWindow(kLineDetailKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  mode_ = mode;
  RefreshFields();
  if (mode_ == 0) BeginEditField(kDetailHoursField);
  return 1;
}

void LineDetailWindow::RefreshFields() {
  const struct {
    std::int32_t id;
    bool enabled;
  } fields[] = {
      {kDetailHoursField, mode_ == 0},
      {kDetailFirstDateField, mode_ != kReadOnlyMode},
      {kDetailLastDateField, mode_ != kReadOnlyMode},
      {kDetailNoteField, mode_ != kReadOnlyMode},
  };
  for (const auto& f : fields) {
    const std::int32_t i = FindFieldIndexById(f.id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, f.enabled ? 1 : 0, 0, CurrentWindow);
  }
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

sys::CString LineDetailWindow::ShownText(std::int32_t fieldId) const {
  const StagedLineDetail& s = StagedDetail();
  switch (fieldId) {
    case kDetailEmployeeField: return s.employee != 0 ? Card_GetName(s.employee) : sys::CString();
    case kDetailCategoryField: return PayrollCategory_GetName(s.category);
    case kDetailHoursField: return HoursText(s.detail.quantity);
    case kDetailFirstDateField: return DateText(LineDetail_FirstDate(s.detail));
    case kDetailLastDateField: return DateText(LineDetail_LastDate(s.detail));
    case kDetailNoteField: return s.detail.text;
    default: return {};
  }
}

std::int32_t LineDetailWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kDetailNoteField) {
      // The note reads line under line from the top of its box, as typed.
      rect.top += 1;
      DrawTextInLines(ShownText(field.id).c_str(), &rect, 0, false);
      continue;
    }
    DrawTextJustified(ShownText(field.id).c_str(), field.id == kDetailHoursField ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t LineDetailWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  PayrollDetail& d = StagedDetail().detail;
  switch (slot->editFieldId) {
    case kDetailHoursField:
      AllowAmountKeys(kHoursKeys, 3, true);
      EditString = HoursText(d.quantity);
      break;
    case kDetailFirstDateField: DateField_Display(LineDetail_FirstDate(d), 0, 0); break;
    case kDetailLastDateField: DateField_Display(LineDetail_LastDate(d), 0, 0); break;
    case kDetailNoteField: {
      sys::CString note = d.text;
      TextField_Handle(1, &note, 4, kNoteLength);
      break;
    }
    default: return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t LineDetailWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  PayrollDetail& d = StagedDetail().detail;
  sys::CString text = EditString;
  text.TrimRight();
  bool ordered = true;
  switch (slot->editFieldId) {
    case kDetailHoursField: d.quantity = ParseDouble(text.c_str(), 3); break;
    case kDetailFirstDateField:
      if (ParsedDayNumber != 0) ordered = LineDetail_SetFirstDate(&d, ParsedDayNumber);
      break;
    case kDetailLastDateField:
      if (ParsedDayNumber != 0) ordered = LineDetail_SetLastDate(&d, ParsedDayNumber);
      break;
    case kDetailNoteField: std::snprintf(d.text, sizeof d.text, "%s", text.c_str()); break;
    default: break;
  }
  d.changed = 1;
  RefreshFields();
  if (!ordered) {
    AlertFromStringList(kDetailTexts, kDateOrderItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  return WindowController::OnFieldEditEnd(failed);
}

void LineDetailWindow::Ok() {
  if (CommitCurrentField(1) == 0) return;
  PayEmployee_TakeLineDetailBack();
  PostAppEvent(kCloseKindQueue, kLineDetailKind);
}

void LineDetailWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  ClearStagedLineDetail();
  PostAppEvent(kCloseKindQueue, kLineDetailKind);
}

std::int32_t LineDetailWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId: Ok(); return 1;
    case kCloseButtonId: Cancel(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterLineDetailClass() {
  RegisterControllerClass(kLineDetailKind, [](std::int32_t) -> WindowController* { return new LineDetailWindow(); });
}
