// Checks of a paycheck before it is recorded, each answering 0 when it
// passes or the code of the problem; the windows turn the codes into their
// messages and decide the order.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "payroll/paycheck_model.h"

// 3: the paycheck's employee card cannot be read.
std::int32_t PaycheckCheck_EmployeeExists(const PaycheckModel& model);
// 13: the net pay (line 0's credit less debit, in cents) is nothing or there
// is no line 0. 11: it is below nothing.
std::int32_t PaycheckCheck_NetPayNotZero(const TransactionLine* lines);
std::int32_t PaycheckCheck_NetPayNotNegative(const TransactionLine* lines);
// 32: a line after line 0 names an account that is missing, cannot take
// postings or is not in the local currency.
std::int32_t PaycheckCheck_LineAccounts(const TransactionLine* lines);
// 22: an electronic paycheck while the company's electronic payments are off.
std::int32_t PaycheckCheck_ElectronicEnabled(const PaycheckModel& model);
// Of an electronic paycheck only. 8: the clearing account of electronic
// payments is missing; with it the paycheck is paid from that account.
// 28: the paycheck has no bank accounts or they do not pass their checks.
std::int32_t PaycheckCheck_ElectronicSetup(PaycheckModel* model);
// 14: a date outside the current payroll year; else 29, 30 or 31 for a
// date before the fiscal year, before the lock date or barred by the
// company, with its date message when asked (of the year-end kind in mode 4).
std::int32_t CheckPayrollDate(DayNumber date, std::int32_t mode, bool message);
std::int32_t PaycheckCheck_PayDate(const PaycheckModel& model, bool message);

// 12: jobs are kept on lines and a line after line 0 with an amount or
// hours has no job, other than an accrual, a mirrored expense line and the
// company's third reserved wage; its index goes to line (else -1).
std::int32_t PaycheckCheck_JobsRequired(const TransactionLine* lines, std::int32_t* line);
// 27: a line's job shares named a job that is missing or inactive; those
// shares are taken off the lines.
std::int32_t PaycheckCheck_DropInactiveJobs(TransactionLine* lines);
// 26: no tracking category while one must be chosen; 25 (prompting) or 24
// (not prompting): the paycheck's category no longer exists.
std::int32_t PaycheckCheck_Category(const PaycheckModel& model);
// 16: the cheque number of a paycheck paid by cheque is already used on
// its pay-from account (a recorded paycheck being changed not counting).
std::int32_t PaycheckCheck_ChequeNumber(const PaycheckModel& model);
