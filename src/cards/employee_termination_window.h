// The employee termination window (kind 246): the employee's name, the
// termination date, the reason (a pop-up), a short text and notes. It edits
// a copy; clearing the date resets the reason and empties the texts; OK
// stores the changes. The Card Details page of an employee's card window
// opens it.
#pragma once

#include <cstdint>

#include "cards/employee_termination.h"
#include "windows/window_controller.h"

constexpr std::int32_t kEmployeeTerminationKind = 246;
constexpr std::int32_t kTerminationNameField = 101;
constexpr std::int32_t kTerminationDateField = 102;
constexpr std::int32_t kTerminationTextField = 103;
constexpr std::int32_t kTerminationReasonField = 104;
constexpr std::int32_t kTerminationNotesField = 105;

class EmployeeTerminationWindow : public WindowController {
 public:
  EmployeeTerminationWindow();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The reason pop-up's choice.
  void ChooseReason(std::int16_t reason);
  const EmployeeTermination& Edited() const { return edited_; }

 private:
  std::int32_t card_ = 0;
  EmployeeTermination edited_;
};
