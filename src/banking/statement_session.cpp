// The statement being worked through (see statement_session.h).
#include "banking/statement_session.h"

#include "banking/reconciliation.h"
#include "banking/statement_matching.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kListChangedQueue = 3;

void StatementLinesCase(std::int16_t n) {
  const auto count = static_cast<std::int32_t>(ShownStatementSession().lines.size());
  for (std::int32_t i = 1; i <= count; ++i) AppendToRecordList(n, i);
}

}  // namespace

BankStatementSession& ShownStatementSession() {
  static BankStatementSession session;
  return session;
}

void InstallStatementLinesListCase() { SetRecordListCase(kStatementLinesList, StatementLinesCase); }

void BankStatement_Start(BankStatementSession* session, std::int32_t account, BankStatementRead* read) {
  *session = BankStatementSession{};
  session->account = account;
  session->lines = std::move(read->lines);
  session->readCount = static_cast<std::int32_t>(session->lines.size());
  session->matchedCount = BankStatement_AutoMatch(account, session->currency, &session->lines);
  session->selectedLine = session->lines.empty() ? 0 : 1;
}

void BankStatement_RemoveCurrentLine(BankStatementSession* session) {
  const std::int32_t at = session->selectedLine - 1;
  if (at < 0 || at >= static_cast<std::int32_t>(session->lines.size())) return;
  session->lines.erase(session->lines.begin() + at);
  session->matchedCount += 1;
  const auto count = static_cast<std::int32_t>(session->lines.size());
  if (session->selectedLine > count) session->selectedLine = count;
  PostAppEvent(kListChangedQueue, kStatementLinesList);
}

bool MatchTransaction_Match(BankStatementSession* session, std::int32_t journalLine) {
  if (!BeginUpdate()) return false;
  const bool cleared = ClearLineIfUncleared(journalLine);
  if (cleared) {
    NotifyFieldChanged(kFieldAccountReconcileView, session->account);
    NotifyListUpdate(kReconcileList, nullptr, false);
    BankStatement_RemoveCurrentLine(session);
  }
  EndUpdate();
  return cleared;
}

void BankStatement_PrefillPayment(const BankStatementSession& session, SpendMoneyPayment* payment) {
  const StatementLine& line = session.lines[static_cast<std::size_t>(session.selectedLine - 1)];
  SpendMoney_NewPayment(payment, session.account, line.date);
  payment->memo = line.text.c_str();
  payment->cheque = !line.number.IsEmpty();
  if (payment->cheque) payment->chequeNumber = line.number.c_str();
  payment->lines[0].valueD = kLineCleared;
  SpendMoney_SetChequeAmount(payment, -line.amount);
}

void BankStatement_PrefillReceipt(const BankStatementSession& session, ReceiveMoneyReceipt* receipt) {
  const StatementLine& line = session.lines[static_cast<std::size_t>(session.selectedLine - 1)];
  ReceiveMoney_NewReceipt(receipt, session.account, false, line.date);
  receipt->memo = line.text.c_str();
  if (!line.number.IsEmpty()) receipt->idNumber = line.number.c_str();
  receipt->lines[0].valueD = kLineCleared;
  ReceiveMoney_SetAmountReceived(receipt, line.amount);
}

SpendMoneyPayment& StatementPaymentPrefill() {
  static SpendMoneyPayment payment;
  return payment;
}

ReceiveMoneyReceipt& StatementReceiptPrefill() {
  static ReceiveMoneyReceipt receipt;
  return receipt;
}
