// The Process Payroll window (kind 208): whom to pay (the frequency pop-up
// 101 of string list 16201, the last item every employee), the payment
// date 102 and the pay period 103 to 104 with its number of periods 105;
// Next builds the run and lists its employees (list control 9 over record
// list 285: the tick 4001, name 4002, cheque number 4003, gross pay 4004
// and net pay 4005 of each), the name's open arrow or a double click
// handing the row's paycheck to the Pay Employee window; Next again
// records the ticked paychecks and shows what was paid by each pay method,
// button 36 then printing the paychecks paid by check, and a last Next
// closes. Field 106 says what the step asks, 310 the net pay of the ticked
// paychecks; button 48 opens the pay periods window.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"
#include "payroll/pay_employee_state.h"
#include "payroll/pay_run_recording.h"

constexpr std::int32_t kRunFrequencyField = 101;
constexpr std::int32_t kRunPayDateField = 102;
constexpr std::int32_t kRunPeriodStartField = 103;
constexpr std::int32_t kRunPeriodEndField = 104;
constexpr std::int32_t kRunPeriodsField = 105;
constexpr std::int32_t kRunStepField = 106;
constexpr std::int32_t kRunNetField = 310;
constexpr std::int32_t kRunPayPeriodsButton = 48;
constexpr std::int32_t kRunPrintPaychecksButton = 36;
constexpr std::int32_t kRunReportButton = 49;

class ProcessPayrollWindow : public ListWindowController {
 public:
  ProcessPayrollWindow();
  ~ProcessPayrollWindow() override;
  std::int32_t OnOpen() override;
  // Opened again with an employee card id, the Pay Employee window hands
  // that employee's paycheck back; with its negation it takes the employee
  // out of the run.
  std::int32_t OnOpenWithRecord(std::int32_t employee, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  // The name carries the row's open arrow, so one click on it opens the
  // paycheck; every cell takes clicks, a double click opening as well.
  std::int32_t ZoomColumn() override { return 1; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The steps: 0 choosing, 1 reviewing the paychecks, 2 recorded.
  std::int32_t Step() const { return step_; }
  PayRun& Run() { return run_; }
  // Next: builds the run, records it, or closes.
  void Next();
  void ChooseFrequency(std::int32_t code);
  // The run's pay periods: a part of one and whole ones, the run paying
  // their sum; set by the pay periods window, the period start then as
  // many whole periods back from the end.
  double PeriodPart() const { return periodPart_; }
  double WholePeriods() const { return wholePeriods_; }
  void SetPayPeriods(double part, double whole);

 private:
  PayRunLine* LineOfEmployee(std::int32_t employee);
  DayNumber* DateOfField(std::int32_t field);
  void Redraw();
  void ShowRunRows();
  bool SelectionPasses();
  // The choices of whom to pay and when are changed only before Next.
  void EnableChoices();
  void StartPeriodFromEnd();
  PayRun run_;
  std::int32_t step_ = 0;
  double periodPart_ = 1.0;
  double wholePeriods_ = 0.0;
};

void RegisterProcessPayrollWindow();
