// Reconciling an account against its bank statement: the balances the
// Reconcile Accounts window shows, marking journal lines cleared, recording
// a reconciliation and taking the latest one back.
//
// A journal line's reconciliation status is 0 uncleared, 1 cleared (marked,
// not yet recorded) or 2 reconciled, with the statement date it was
// reconciled on. Journal index 14 orders the lines by (account, status,
// reconciled date). The account keeps its last reconciled date, the balance
// of that statement and its reconciled flag.
//
// Every writer here runs inside the caller's update (BeginUpdate ...
// EndUpdate) and reads each line again there, so a line another user
// changed meanwhile is never written from a stale status.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kLineUncleared = 0;
constexpr std::int16_t kLineCleared = 1;
constexpr std::int16_t kLineReconciled = 2;

// Field ids of what reconciliation writes.
constexpr std::int32_t kFieldLineStatus = 3694;
constexpr std::int32_t kFieldLineReconciledDate = 3720;
constexpr std::int32_t kFieldStatementBalance = 2103;
constexpr std::int32_t kFieldLastReconciledDate = 2151;
constexpr std::int32_t kFieldAccountFlags = 2164;
constexpr std::int32_t kFieldAccountReconcileView = 2185;

// Lists reconciliation notifies.
constexpr std::int16_t kReconciledLinesList = 280;
constexpr std::int16_t kClearedLinesList = 239;
constexpr std::int16_t kBankAccountsList = 12;
constexpr std::int16_t kParamAccount = 1323;
constexpr std::int16_t kParamFirstReconciliation = 616;

// Whether the account's opening balance stands apart from its lines:
// always for classifications 1 and 2, else when the day before the
// company's start falls in the current fiscal year or later.
bool Account_OpeningBalanceApplies(std::int16_t classification);

// The account's balance as the statement would show it (negated when the
// account's sign bit is set), rounded to cents: the statement balance a
// new reconciliation starts from.
double Reconcile_StartingStatementBalance(std::int32_t account);

// What a reconciliation on a statement date would record: the balance made
// of reconciled lines (without the opening balance where it applies), the
// cleared deposits and withdrawals dated on or before the date, and those
// lines.
struct ReconcileTotals {
  double reconciledBalance = 0;
  double deposits = 0;
  double withdrawals = 0;
  std::vector<std::int32_t> lines;
};
ReconcileTotals Reconcile_Totals(std::int32_t account, DayNumber statementDate);

// The balance the statement should show with these totals.
double Reconcile_CalculatedBalance(std::int32_t account, double reconciledBalance, double deposits,
                                   double withdrawals);
// Calculated balance less the statement balance, rounded to cents: a
// reconciliation is recorded only when it is 0.
double Reconcile_Difference(std::int32_t account, const ReconcileTotals& totals, double statementBalance);
// The alert that says a reconciliation is out of balance by a difference
// of the shown balances: 1421 when the marked lines come to more on the
// account's debit side than the statement, else 1422.
std::int16_t Reconcile_OutOfBalanceAlert(std::int32_t account, double difference);

// The cleared deposits and withdrawals over a set of lines (status 1 only).
void Reconcile_SumCleared(const std::int32_t* lines, std::int32_t count, double* deposits, double* withdrawals);

// What marking moved: the cleared deposits and withdrawals gained (less
// when lost) over the lines dated on or before upTo, so that totals shown
// are kept by difference instead of summed again.
struct ClearedChange {
  DayNumber upTo = 0;
  double deposits = 0;
  double withdrawals = 0;
};

// Sets a line uncleared or cleared, with its exchange companion; a line
// that is reconciled or gone is left alone and gives false. Each line it
// moves is counted in change when given. Inside an update.
bool Reconcile_SetLineCleared(std::int32_t line, bool cleared, ClearedChange* change = nullptr);
// Toggles a line between uncleared and cleared; gives the new status, or
// -1 when the line is reconciled or gone. Inside an update.
std::int16_t Reconcile_ToggleLine(std::int32_t line);
// A click on the first row then a drag to the last: the clicked line
// toggles and every row passed over takes its new state. Inside an update.
void Reconcile_ToggleRows(const std::int32_t* rows, std::int32_t first, std::int32_t last);
// Marks every line cleared (mark) or uncleared, reconciled lines apart.
// Inside an update.
void Reconcile_MarkAll(const std::int32_t* lines, std::int32_t count, bool mark);

// Records the reconciliation: every listed line still cleared becomes
// reconciled on the statement date, and the account takes the date, the
// statement balance and its reconciled flag. Inside an update; false (the
// update marked for abort) when a step failed.
bool Reconcile_Write(std::int32_t account, DayNumber statementDate, double statementBalance,
                     const ReconcileTotals& totals);

// The account's last reconciled date, 0 when never reconciled.
DayNumber Account_LastReconciledDate(std::int32_t account);
bool Account_IsReconciled(std::int32_t account);

// Takes back the account's latest reconciliation: its lines become
// uncleared, and the account steps back to the reconciliation before it
// (or to none). Inside an update; false when a step failed.
// An open progress window shows its two steps, reading and undoing, each
// with its bar moving through the lines.
bool UndoReconciliation_Run(std::int32_t account);

// The lines of the account's reconciliation of the date, read for its
// undo, with their debit and credit sums (each rounded to cents). An open
// progress window says the lines are being read and its bar moves through
// them.
struct ReconciledLines {
  std::vector<std::int32_t> lines;
  double debits = 0;
  double credits = 0;
};
ReconciledLines UndoReconciliation_ReadLines(std::int32_t account, DayNumber reconciled);

// Warns (alert 1440) before undoing a reconciliation dated before the
// current fiscal year, whose lines a closed year's figures may rest on; the
// undo still goes ahead. True when the warning was shown.
bool Reconcile_WarnOldReconciliation(DayNumber reconciled);
