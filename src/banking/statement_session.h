// The statement being worked through in the bank statement window: its
// account, the lines still unmatched and how many were matched. A line is
// matched automatically, by hand in Match Transaction, or by recording the
// missing payment or deposit from it; each way removes it from the session.
#pragma once

#include <cstdint>
#include <vector>

#include "banking/receive_money_receipt.h"
#include "banking/spend_money_payment.h"
#include "banking/statement_files.h"

struct BankStatementSession {
  std::int32_t account = 0;
  std::int32_t currency = 0;
  std::vector<StatementLine> lines;  // unmatched, in file order
  std::int32_t readCount = 0;
  std::int32_t matchedCount = 0;
  std::int32_t selectedLine = 0;  // 1-based; 0 none
};

// Record list 240: the numbers 1 to n of the shown session's unmatched
// lines, the rows of the statement window's list.
constexpr std::int16_t kStatementLinesList = 240;

// The session the statement window shows (one at a time).
BankStatementSession& ShownStatementSession();
void InstallStatementLinesListCase();

// Starts the session from a statement read for the account and matches
// what it can at once.
void BankStatement_Start(BankStatementSession* session, std::int32_t account, BankStatementRead* read);

// Drops the selected line (the following lines move up) and counts it
// matched; the selection stays within the lines left, and list 240 is
// marked changed.
void BankStatement_RemoveCurrentLine(BankStatementSession* session);

// Matches the selected line by hand to a journal line: inside an update of
// its own the line is cleared only when it is still uncleared, and the
// statement line removed. False (nothing written, the line kept) when the
// journal line was cleared, reconciled or deleted meanwhile.
bool MatchTransaction_Match(BankStatementSession* session, std::int32_t journalLine);

// A payment (for a withdrawal) from the selected line, to be completed and
// recorded: its bank line is recorded cleared. The number is the line's,
// else the account's next free cheque number; a line without a number is
// paid from the payment counter instead.
void BankStatement_PrefillPayment(const BankStatementSession& session, SpendMoneyPayment* payment);
// A receipt (for a deposit) from the selected line, to be completed and
// recorded: its deposit line is recorded cleared. The ID number is the
// line's, else the one still to be assigned.
void BankStatement_PrefillReceipt(const BankStatementSession& session, ReceiveMoneyReceipt* receipt);

// The payment or receipt made from the selected statement line, waiting
// for the Spend Money or Receive Money window to take it (it has lines
// while it waits). The window that records it removes the line from the
// shown session; a window that does not take it frees it, and the line
// stays.
SpendMoneyPayment& StatementPaymentPrefill();
ReceiveMoneyReceipt& StatementReceiptPrefill();
