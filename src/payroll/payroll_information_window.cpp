// The Payroll Information window; see payroll_information_window.h.
#include "payroll/payroll_information_window.h"

#include <cstdio>
#include <string>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "payroll/payroll_tax_fields.h"
#include "payroll/payroll_tax_records.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kConfirmYearAlert = 6040;
constexpr int kTextLength = 19;
constexpr std::int32_t kEditFields[] = {kPayrollYearField, kWeekHoursField,  kCompanyTextField, kFederalRateField,
                                        kStateField,       kStateText1Field, kStateText2Field,  kStateRateField};
constexpr std::int32_t kDrawnFields[] = {kPayrollYearField, kWeekHoursField,  kCompanyTextField, kFederalRateField,
                                         kStateField,       kStateNameField,  kStateText1Field,  kStateText2Field,
                                         kStateRateField,   kTablesDateField};

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool IsEditField(std::int32_t field) {
  for (std::int32_t f : kEditFields) {
    if (f == field) return true;
  }
  return false;
}

bool NeedsState(std::int32_t field) {
  return field == kStateText1Field || field == kStateText2Field || field == kStateRateField;
}

std::int32_t CurrentYear() {
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  return today.year;
}

}  // namespace

PayrollInformationWindow::PayrollInformationWindow() : WindowController(kPayrollInformationKind, 0, 0, 0) {}

std::int32_t PayrollInformationWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  SetRecordKey(0, GetCompanyInfoRecord());
  opened_ = LoadPayrollInformation();
  edited_ = opened_;
  if (WindowController::OnOpen() == 0) return 0;
  // The payroll year is fixed once payroll has started.
  SetFieldEnabledById(kPayrollYearField, edited_.started ? 0 : 1, 1, ControllerWindowIndex());
  BeginEditField(edited_.started ? kWeekHoursField : kPayrollYearField);
  return 1;
}

std::int32_t PayrollInformationWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                         std::int32_t /*recordId*/) {
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

sys::CString PayrollInformationWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kPayrollYearField: return std::to_string(edited_.year).c_str();
    case kWeekHoursField: return Fixed(edited_.hours, 2).c_str();
    case kCompanyTextField: return edited_.companyText.c_str();
    case kFederalRateField: return (Fixed(edited_.federalRate, 5) + "%").c_str();
    case kStateField: return PayrollTax_GetName(edited_.state);
    case kStateNameField: return PayrollTax_GetText(edited_.state);
    case kStateText1Field: return edited_.stateText1.c_str();
    case kStateText2Field: return edited_.stateText2.c_str();
    case kStateRateField: return edited_.state != 0 ? (Fixed(edited_.stateRate, 5) + "%").c_str() : "";
    case kTablesDateField: return FormatTaxTableDate();
    default: return sys::CString();
  }
}

std::int32_t PayrollInformationWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (!IsEditField(field) || (field == kPayrollYearField && edited_.started) ||
      (NeedsState(field) && edited_.state == 0)) {
    EditString = FieldText(field);
    return 0;
  }
  EditString = FieldText(field);
  switch (field) {
    case kPayrollYearField:
      AllowNumberKeys(4, 0, false);
      break;
    case kWeekHoursField: AllowNumberKeys(5, 2, false); break;
    case kFederalRateField:
    case kStateRateField:
      EditString = Fixed(field == kFederalRateField ? edited_.federalRate : edited_.stateRate, 5).c_str();
      AllowPercentKeys(9, 5, false);
      break;
    case kStateField: EditStateField(true, &edited_.state); break;
    default: AllowTextKeys(kTextLength); break;
  }
  editing_ = 1;
  return 1;
}

bool PayrollInformationWindow::TakeTyped(std::int32_t field, const sys::CString& text) {
  const double value = ParseDouble(text.c_str(), -1);
  switch (field) {
    case kPayrollYearField: {
      const auto typed = static_cast<std::int32_t>(value);
      if (typed == edited_.year) return true;
      const std::int32_t year = TypedPayrollYear(typed, CurrentYear());
      if (year != 0) edited_.year = year;
      return year != 0;
    }
    case kWeekHoursField:
      if (value == edited_.hours) return true;
      if (!TakeWeekHours(value)) return false;
      edited_.hours = value;
      return true;
    case kFederalRateField:
    case kStateRateField: {
      double& rate = field == kFederalRateField ? edited_.federalRate : edited_.stateRate;
      if (value == rate) return true;
      if (!TakeRate(value)) return false;
      rate = value;
      return true;
    }
    case kStateField: {
      const std::int32_t before = edited_.state;
      EditStateField(false, &edited_.state);
      if (ProgramFailureFlag != 0) return false;
      if (edited_.state != before) LoadStateDetails(edited_.state, &edited_);
      return true;
    }
    case kCompanyTextField: edited_.companyText = text.c_str(); return true;
    case kStateText1Field: edited_.stateText1 = text.c_str(); return true;
    case kStateText2Field: edited_.stateText2 = text.c_str(); return true;
    default: return true;
  }
}

std::int32_t PayrollInformationWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  sys::CString text = EditString;
  text.Trim();
  if (IsEditField(field) && !TakeTyped(field, text)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  InvalidateWindowClient(ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PayrollInformationWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                          std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kStateField || value == 0) return 0;
  text = PayrollTax_GetName(value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool PayrollInformationWindow::Save() {
  if (CommitCurrentField(1) == 0) return false;
  if (!edited_.started) {
    ParamText(std::to_string(edited_.year).c_str(), std::to_string(edited_.year - 1).c_str(), "", "");
    if (AlertKind2(kConfirmYearAlert) == 2) return false;
  }
  // Rates and hours change under exclusive access once payroll is in use.
  const bool exclusive = edited_.started && (edited_.stateRate != opened_.stateRate ||
                                             edited_.federalRate != opened_.federalRate ||
                                             edited_.hours != opened_.hours);
  if (exclusive && (RequireSingleUser() == 0 || BeginExclusiveAccess() == 0)) return false;
  const bool stored = StorePayrollInformation(edited_, opened_);
  if (exclusive) EndExclusiveAccess();
  ProgramFailureFlag = 0;
  if (stored) opened_ = edited_;
  return stored;
}

std::int32_t PayrollInformationWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (Save()) PostClose();
  return 1;
}

std::int32_t PayrollInformationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : kDrawnFields) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  return 1;
}
