// What the Pay Employee window does with a paycheck as a whole once it is
// recorded: loading it with the state it may be shown in, saving its
// changes in place or as a new transaction, deleting it, and preparing and
// recording its reversal; and the cheque number a paycheck takes when it is
// recorded.
//
// The state is the model's mode word: 0 a new paycheck of a pay run, 2 a
// recorded paycheck that may still be changed, 3 one that may only be
// reversed, 4 the reversal being entered.
#pragma once

#include <cstdint>
#include <string>

#include "objects/transaction_lines.h"
#include "payroll/paycheck_model.h"

constexpr std::int32_t kPaycheckStateNew = 0;
constexpr std::int32_t kPaycheckStateChangeable = kPaycheckModeChanging;
constexpr std::int32_t kPaycheckStateFixed = 3;
constexpr std::int32_t kPaycheckStateReversal = 4;

// The cheque number text of a number still to be given at recording.
std::string ChequeNumberPlaceholder();

// Loads the paycheck recorded from that journal line and gives its state,
// 2 or 3; -1 when the transaction is gone (nothing is loaded).
std::int32_t RecordedPaycheck_Load(PaycheckModel* model, std::int32_t firstLine, TransactionLine** lines);

// Whether a line of the recorded paycheck pays hours of timesheet slips.
bool RecordedPaycheck_UsesTimesheets(std::int32_t firstLine);

// Before recording, inside the update: a placeholder number becomes the
// next number of its counter, which takes it (the journal's without a
// pay-from account, the spend counter for a reversal, else the account's
// next free cheque number); a typed number of a new paycheck becomes the
// account's last cheque number.
void PaycheckModel_AdvanceChequeNumber(PaycheckModel* model);

// The memo of a reversal: the paycheck's number and date in the reversal's
// wording.
std::string ReversalMemo(const PaycheckModel& model);

// Turns a loaded paycheck that may only be reversed into its reversal
// entry (state 4): the reversal memo, a placeholder number, no address, a
// deposit into the account instead of a cheque and nothing to print; every
// line, job share and line detail with debits and credits swapped and
// hours negated, and no liability status left on any line.
void RecordedPaycheck_PrepareReversal(PaycheckModel* model, TransactionLine* lines);

// The paycheck pays by that method from that account, which line 0 takes
// too; another method than electronic payment keeps no payment details.
void Paycheck_SetPayMethod(PaycheckModel* model, TransactionLine* lines, std::int32_t method, std::int32_t account);

// Marks the payroll check recorded from that journal line printed or not
// printed, in place, inside the caller's update; Print Checks lists only
// the checks not marked printed.
void StorePrintedMarkInPlace(std::int32_t firstLine, bool printed);

// Saves a changed recorded paycheck inside the caller's update. The same
// pay method and pay-from account write the printed mark, delivery status,
// pay period and line details into the stored records; another method or
// account takes the stored transaction out and records the paycheck again.
// Gives the transaction's first journal line, or 0 when the save failed (the
// update then marked to be given up and the failure flag set).
std::int32_t RecordedPaycheck_SaveChanges(PaycheckModel* model, const TransactionLine* lines);

// Deletes a changeable recorded paycheck in an update of its own: the date
// must be open for changes; the transaction is taken out with its audit
// copy and a cheque number given back to its counter. False when refused.
bool RecordedPaycheck_Delete(const PaycheckModel& model);

// Records the reversal being entered in an update of its own, after its
// pay date and cheque number checks pass; gives the reversal's first
// journal line only once the update committed, else 0 with the first
// failing check's code in *failedCheck (0 when the update itself failed).
std::int32_t RecordedPaycheck_RecordReversal(PaycheckModel* model, const TransactionLine* lines,
                                             std::int32_t* failedCheck);
