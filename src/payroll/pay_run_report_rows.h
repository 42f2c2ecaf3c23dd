// The rows that reports of an open pay run read before it is recorded: one
// row for each line of an included paycheck that has something to show
// (one for each job share of a line split over jobs), and two more for
// the first and last date of the line detail an accrual-linked wage
// carries. Rows are numbered from 1; the readers take a row's number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payroll/pay_run_recording.h"

// The record list the run's report rows are built into.
constexpr std::int16_t kPayRunReportRows = 468;

// Builds the run's rows again: the chosen employees that are included, in
// the order given, or with none chosen every included line in run order;
// each row's number is appended to list n.
void ProcessPayroll_BuildReportRows(PayRun* run, std::int16_t n, const std::vector<std::int32_t>& chosen);

// The readers of a row (0, or an empty text, for a row that does not exist).
// The employee is 0 while record list 285 is not built.
std::int32_t PayRunRow_Employee(const PayRun& run, std::int32_t row);
std::int32_t PayRunRow_Category(const PayRun& run, std::int32_t row);
// The number of the row's line within its paycheck (the paycheck's own
// line is 0).
std::int32_t PayRunRow_LineNumber(const PayRun& run, std::int32_t row);
std::int32_t PayRunRow_Kind(const PayRun& run, std::int32_t row);
// The date rows' text: the first or second piece of the detail's note, cut
// at 28 characters and at line breaks; other rows show their category's
// type name instead.
std::string PayRunRow_DetailText(const PayRun& run, std::int32_t row);
// The name column: the date rows' dates in their words, else the
// category's name.
std::string PayRunRow_CategoryName(const PayRun& run, std::int32_t row);
double PayRunRow_Hours(const PayRun& run, std::int32_t row);
// The line's amount: its debit, or minus its credit.
double PayRunRow_Amount(const PayRun& run, std::int32_t row);
// The job of the row's share (0 for none or a date row) and the share's
// amount, or the line's amount when the line is not split.
std::int32_t PayRunRow_Job(const PayRun& run, std::int32_t row);
double PayRunRow_AllocatedAmount(const PayRun& run, std::int32_t row);
// The paycheck's gross pay (its wage lines) and net pay (0 unless paid by
// check or deposit), to the cent.
double PayRunRow_GrossPay(const PayRun& run, std::int32_t row);
double PayRunRow_NetPay(const PayRun& run, std::int32_t row);

// True when the category is a wage that feeds an accrual the employee has.
bool PayrollCategory_LinkedToEmployee(std::int32_t employee, std::int32_t category);

// Record list 468: the rows of the open pay run, none while no run is open,
// for the employees the running report chooses (every included one when it
// chooses none). The report engine installs the question of whom it
// chooses; without it every included employee is taken.
using PayRunReportCardsQuery = std::vector<std::int32_t> (*)();
void SetPayRunReportCards(PayRunReportCardsQuery query);
void InstallPayRunReportList();

// The reports the Process Payroll window runs on its run go to the report
// engine, which installs the runner at start-up; without one nothing runs.
using PayRunReportRunner = void (*)(std::int32_t report, const PayRun& run);
void SetPayRunReportRunner(PayRunReportRunner runner);
void ProcessPayroll_RunReport(std::int32_t report, const PayRun& run);
