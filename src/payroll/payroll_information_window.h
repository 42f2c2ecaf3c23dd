// Payroll Information (kind 102): the payroll year (only until payroll
// starts), the hours of a work week, the company's third text, the federal
// unemployment rate, and the state of the company's unemployment tax with
// its two identification texts and rate. It edits a copy; OK confirms the
// year before payroll starts, stores the changes and starts payroll; a
// refused store keeps the window open.
#pragma once

#include <cstdint>

#include "payroll/payroll_information.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPayrollInformationKind = 102;
constexpr std::int32_t kPayrollYearField = 1;
constexpr std::int32_t kWeekHoursField = 2;
constexpr std::int32_t kCompanyTextField = 3;
constexpr std::int32_t kFederalRateField = 4;
constexpr std::int32_t kStateField = 5;
constexpr std::int32_t kStateNameField = 51;
constexpr std::int32_t kStateText1Field = 6;
constexpr std::int32_t kStateText2Field = 7;
constexpr std::int32_t kStateRateField = 8;
constexpr std::int32_t kTablesDateField = 503;

class PayrollInformationWindow : public WindowController {
 public:
  PayrollInformationWindow();
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The state chosen in the state field's lookup list is typed in by its
  // code and committed.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // The OK button: true when the settings were stored (or nothing changed).
  bool Save();
  const PayrollInformation& Edited() const { return edited_; }

 private:
  bool TakeTyped(std::int32_t field, const sys::CString& text);
  PayrollInformation edited_;
  PayrollInformation opened_;
};
