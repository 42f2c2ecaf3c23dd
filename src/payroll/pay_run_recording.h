// Recording a pay run: every included paycheck checked, then recorded
// inside one update with the totals and counts by pay method; and a
// paycheck handed back to the run by the Pay Employee window. Entry i of
// the run belongs to employee i of record list 285 (empty when the
// employee's paycheck could not be built).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/transaction_lines.h"
#include "payroll/pay_settings_snapshot.h"
#include "payroll/paycheck_model.h"

// The run's record lists: its employees, the timesheet rows (one per
// employee and week), their time entries and the included employees.
constexpr std::int16_t kPayRunEmployees = 285;
constexpr std::int16_t kPayRunTimesheetRows = 286;
constexpr std::int16_t kPayRunTimeEntries = 305;
constexpr std::int16_t kPayRunIncluded = 326;

struct PayRunLine {
  PayRunLine() = default;
  PayRunLine(const PayRunLine&) = delete;
  PayRunLine& operator=(const PayRunLine&) = delete;
  ~PayRunLine();
  PaycheckModel paycheck;
  TransactionLine* lines = nullptr;
  EmployeePaySnapshot snapshot;
  bool included = true;
};

// The wages, deductions and taxes of the included paychecks, each line's
// amount a debit or a negated credit: their sum is the run's net pay.
struct PayRunTotals {
  double wages = 0;
  double deductions = 0;
  double taxes = 0;
};

// Pay methods 0 cash, 2 electronic, and the cheque total for every other.
struct PayRunMethodTotals {
  double amounts[3] = {};
  std::int32_t counts[3] = {};
};

// A row that reports read from the run (pay_run_report_rows.h): the run's
// line, the paycheck line from 1, its job share and the row's kind: the
// line or its first job share, a further job share, or the first or last
// date of the line's detail.
constexpr std::int32_t kReportRowLine = 0;
constexpr std::int32_t kReportRowFurtherJob = 1;
constexpr std::int32_t kReportRowFirstDate = 2;
constexpr std::int32_t kReportRowLastDate = 3;
struct PayRunReportRow {
  std::int32_t line;
  std::int32_t transactionLine;
  std::int32_t allocation;
  std::int32_t kind;
};

// Run codes: pay frequencies 1 to 4, and 5 for every employee.
constexpr std::int32_t kRunEveryEmployee = 5;

struct PayRun {
  std::vector<std::unique_ptr<PayRunLine>> lines;
  // Whom the run pays: one employee, or with none every active employee
  // of the run code's frequency; and the pay date, period and periods.
  std::int32_t runCode = 1;
  std::int32_t employee = 0;
  DayNumber payDate = 0;
  DayNumber periodStart = 0;
  DayNumber periodEnd = 0;
  double payPeriods = 1.0;
  bool timesheets = false;  // employees may be paid from timesheets
  std::int32_t cashAccount = 0;
  std::int32_t chequeAccount = 0;
  std::int32_t electronicAccount = 0;
  PayRunMethodTotals totals;
  PayRunTotals included;
  std::vector<PayRunReportRow> reportRows;
};

// The run's pay-from account of a pay method: cash for 0, electronic for
// 2, the cheque account for any other.
std::int32_t PayRun_AccountOfMethod(const PayRun& run, std::int32_t method);

// Works the included totals out again from every included paycheck's
// lines after line 0: wages; deductions with the contributions that behave
// as deductions; taxes. Other lines are left out.
void PayRunTotals_Recompute(PayRun* run);
// The run's net pay: the three totals added, to the cent.
double PayRunTotals_Net(const PayRunTotals& totals);

// The first check an included paycheck fails, 0 when it passes: 14, 29,
// 30 or 31 its pay date; 5, 6 or 7 the run's account of its pay method
// missing or not the linked payroll account of that method (cash, cheque,
// electronic); 32 a line account that cannot take the posting; 3 no
// employee card; 15 the employee's pay settings changed
// since the run was built; 11 a net pay below nothing; 27 job shares of
// missing or inactive jobs (taken off); 24, 25 or 26 its tracking
// category gone or missing.
std::int32_t PayRun_CheckLine(const PayRun& run, PayRunLine& line);

// Checks every included paycheck, then records them all in one update; the
// number recorded, or -1 when the update cannot be opened, a check stops
// the run (its message shown, an employee whose settings changed or with a
// line account that cannot be posted to taken out of the run, a paycheck
// with a net pay below nothing or a category to put right opened for
// editing) or a paycheck cannot be posted (the whole update is given up
// with a message naming the employee). Nothing is recorded unless all
// are. Each recorded paycheck leaves its memo and printing flag in the
// employee's standard pay, and the run's time entries that no recorded
// paycheck paid are open again.
std::int32_t ProcessPayroll_RecordRun(PayRun* run);

// The Pay Employee window's side of changing a run's paycheck: it takes a
// copy of the line's paycheck, lines and snapshot and opens on them. The
// window installs it while it can open; without it nothing opens.
using PayRunLineHandOff = void (*)(const PayRunLine& line);
void SetPayRunLineHandOff(PayRunLineHandOff handOff);
// Where the Pay Employee window keeps the working paycheck it hands back to
// the run; installed with the hand-off, null parts without it.
struct PayRunWorkingPaycheck {
  PaycheckModel* paycheck = nullptr;
  TransactionLine** lines = nullptr;
};
using PayRunWorkingSource = PayRunWorkingPaycheck (*)();
void SetPayRunWorkingSource(PayRunWorkingSource source);
PayRunWorkingPaycheck PayRun_WorkingPaycheck();
// Hands the paycheck at the index to the Pay Employee window, marked
// reviewed, unless a check stops it: 5, 6 or 7 a pay-from account (the
// set-up navigator opened on its linked account), 32 a line account (the
// employee taken out of the run), 3 no employee card, 15 the employee's
// pay settings changed (taken out). Gives the code, 0 when handed over,
// -1 for an index with no paycheck.
std::int32_t ProcessPayroll_EditLine(PayRun* run, std::int32_t index);

// The run's time entries still taken into it (status 2) are open again:
// after recording, those no recorded paycheck paid; when the run is given
// up, all. The timesheet rows are told when any changed. Inside the
// caller's update.
void ProcessPayroll_ReopenTakenTimeEntries();

// Takes an employee out of the run: the entry and the record list entry.
void ProcessPayroll_RemoveEmployee(PayRun* run, std::int32_t index);

// The Pay Employee window hands the employee's paycheck back: its entry
// takes the working paycheck and lines, which are then reset. A negative
// id hands nothing back and takes that employee out of the run. An
// employee no longer in the run has the paycheck dropped with a message.
void ProcessPayroll_TakeBack(PayRun* run, std::int32_t employee, PaycheckModel* working, TransactionLine** workingLines);
