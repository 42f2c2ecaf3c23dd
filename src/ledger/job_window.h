// The job information window (kind 13): one job's number, header job, name,
// description, contact, manager and percent complete, whether it is a
// header or a detail job, and a detail job's reimbursable and inactive
// flags; a detail job's budgets open from its Budgets button. Every committed field is written at once in its own update; a
// blank window creates its job when a valid number is committed. The Edit
// menu's delete command deletes the shown job with its sub-jobs.
#pragma once

#include <cstdint>

#include "core/field_text.h"
#include "ledger/job_object.h"
#include "windows/window_controller.h"

class JobWindow : public WindowController {
 public:
  static constexpr std::int32_t kKind = 13;
  static constexpr std::int32_t kNumberField = 1;
  static constexpr std::int32_t kParentField = 2;
  static constexpr std::int32_t kNameField = 4;
  static constexpr std::int32_t kDescriptionField = 5;
  static constexpr std::int32_t kContactField = 6;
  static constexpr std::int32_t kPercentField = 7;
  static constexpr std::int32_t kStartDateField = 8;
  static constexpr std::int32_t kFinishDateField = 9;
  static constexpr std::int32_t kManagerField = 10;
  // The linked customer (a detail job's) and the button that opens its
  // card.
  static constexpr std::int32_t kCustomerField = 11;
  static constexpr std::int32_t kCustomerZoomButton = 20;
  // The arrow beside the customer that opens the customers lookup list.
  static constexpr std::int32_t kCustomerArrowField = 31;
  static constexpr std::int32_t kHeaderRadio = 1;
  static constexpr std::int32_t kDetailRadio = 2;
  static constexpr std::int32_t kReimbursableBox = 3;
  static constexpr std::int32_t kInactiveBox = 13;
  static constexpr std::int32_t kBudgetsButton = 10;
  // Opens the job's reimbursable expenses, billed and unbilled.
  static constexpr std::int32_t kExpensesButton = 12;

  JobWindow() : WindowController(kKind, kNumberField, kCustomerField, 30) {}

  std::int32_t OnOpen() override { return OnOpenWithRecord(0, 1); }
  // Above 0 the job to show; 0 a blank window for a new job.
  std::int32_t OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnClose() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;

  void ShowJob(std::int32_t jobId);
  // Commits a field's text as the field edit would; false when refused.
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  // The radio buttons and check boxes: false when the change is refused.
  bool SetHeader(bool header);
  bool ToggleReimbursable();
  bool ToggleInactive();
  bool DeleteShown();

  std::int32_t Shown() const { return job_.jobId; }

 private:
  void ApplyFieldStates();
  std::int32_t EditFieldId() const;
  bool StoreParent(const sys::CString& text);
  bool StoreCustomer(const sys::CString& text);

  JobObject job_;
};

void RegisterJobWindowProcedures();
