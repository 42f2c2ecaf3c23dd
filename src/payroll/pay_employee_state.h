// The paychecks the Pay Employee window (kind 113) works on, kept for the
// whole program as the window is one of a kind: the working paycheck it
// shows, with its state in the model's mode word (recorded_paycheck.h), and
// the staged paycheck a pay run hands it. A pay run stages a paycheck of
// one of its lines and opens the window with kShowStagedPaycheck; OK hands
// the working paycheck back to the run (ProcessPayroll_TakeBack), which
// records it. Opened with a journal line, the window shows that recorded
// paycheck instead.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "payroll/pay_run_recording.h"
#include "payroll/pay_settings_snapshot.h"
#include "payroll/paycheck_model.h"

constexpr std::int32_t kPayEmployeeWindowKind = 113;
constexpr std::int32_t kProcessPayrollKind = 208;
// The window's open parameter that shows the staged paycheck.
constexpr std::int32_t kShowStagedPaycheck = static_cast<std::int32_t>(0x80000002u);

// A copy of the run line's paycheck and lines becomes the staged paycheck,
// with the employee's settings as the run found them; the line keeps its
// own.
void PayEmployee_StagePaycheck(const PayRunLine& line);
// Stages the run line's paycheck and opens the window on it.
void PayEmployee_OpenRunLine(const PayRunLine& line);

// The working paycheck takes the staged one (state 0, no transaction yet;
// an empty cheque number becomes the placeholder); false when nothing is
// staged.
bool PayEmployee_TakeStaged();
// The working paycheck, its lines and the run's snapshot of its employee
// (null for a recorded paycheck).
PaycheckModel* PayEmployee_WorkingPaycheck();
TransactionLine** PayEmployee_WorkingLines();
const EmployeePaySnapshot* PayEmployee_RunSnapshot();
// A new paycheck of the employee that the window works on takes the
// employee's rebuilt standard pay as the one its run found.
void PayEmployeeWindow_SetStandardPay(std::int32_t employee, std::int32_t standardPay);
// Frees the working paycheck, its lines and the run's snapshot.
void PayEmployee_FreePaycheck();
