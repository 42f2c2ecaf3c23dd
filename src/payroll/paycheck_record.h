// Recording a paycheck as one posted transaction and loading a recorded one
// back into a model and its lines.
//
// Where a recorded paycheck keeps its values (journal records of one set,
// journal class 3, source kinds 113 and 113):
//  - line 0 is the payment line: the pay-from account and the net pay (a
//    credit when it is zero or more), its payroll category 0; the paycheck's
//    own values are kept with it: the pay method in flag bits 20-21, the
//    delivery status in its 16-bit stored value, the printed mark in
//    flag bit 10, the reference, the memo as text 1 and the payee block as
//    text 2 of the header texts;
//  - every line keeps the pay period end (the second date), the pay period
//    start (the third date) and the number of pay periods in thousandths;
//  - a category line keeps its category, the employee as card, its hours,
//    the counts flag (bit 12), its cheque or deposit status, its job
//    allocations and its line detail.
// Posting a line of a payroll category also posts the employee's payroll
// history of the pay date's month (objects/payroll_history.h).
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "payroll/paycheck_model.h"

// Pay periods are kept in whole thousandths.
constexpr double kStoredPayPeriodsScale = 1000.0;

// Posts the paycheck inside the caller's update: every line but the two
// group markers, an empty line (no amounts, hours, status, slips or job
// amounts) left out, an accrual line taking the employee card's wage
// expense account. With final, the payee block is made from the employee's
// full name and the payee address, and a line detail is kept only on a wage
// that feeds one of the employee's accruals; without it the stored payee
// block and every line detail are kept. Gives the first journal line, or 0
// when nothing was posted (no pay-from account or only empty lines).
std::int32_t PaycheckModel_Record(const PaycheckModel& model, const TransactionLine* lines, bool final);

// True when the paycheck's payment details go with it as a deposit split
// record: an electronic paycheck that pays out. A reversal (the deposit
// flag) takes the money back and deposits nothing.
bool PaycheckModel_StoresDeposits(const PaycheckModel& model);

// A copy of the paycheck's lines with blocks of their own (job and category
// shares, slips, memos and line details), for a second owner to change.
TransactionLine* CopyPaycheckLines(const TransactionLine* lines);

// Hands the journal recording would post (the header and the lines as
// PaycheckModel_Record posts them) to the recap; false when no line would
// be posted.
bool PaycheckModel_BuildRecap(const PaycheckModel& model, const TransactionLine* lines);

// Records the paycheck in an update of its own; an update that cannot be
// opened, or a post that gives nothing, leaves the file as it was and sets
// the failure flag.
std::int32_t RecordPaycheckInUpdate(const PaycheckModel& model, const TransactionLine* lines);

// Fills the model and appends the lines of the paycheck recorded from that
// first journal line; a line that is missing loads nothing. The group
// markers are put back before the first accrual and the first expense line.
void PaycheckModel_Load(PaycheckModel* model, std::int32_t firstLine, TransactionLine** lines);
