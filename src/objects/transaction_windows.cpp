// The state of the transaction windows (transaction_windows.h).
#include "objects/transaction_windows.h"

#include "core/memory.h"

namespace {

TransactionWindowState journal;
TransactionWindowState spendMoney;
TransactionWindowState receiveMoney;
TransactionEntryRestart journalRestart = nullptr;
TransactionEntryRestart spendMoneyRestart = nullptr;
TransactionEntryRestart receiveMoneyRestart = nullptr;

TransactionEntryRestart* RestartOf(std::int32_t kind) {
  switch (kind) {
    case kGeneralJournalKind: return &journalRestart;
    case kSpendMoneyKind: return &spendMoneyRestart;
    case kReceiveMoneyKind: return &receiveMoneyRestart;
    default: return nullptr;
  }
}

}  // namespace

TransactionWindowState* GetTransactionWindowState(std::int32_t kind) {
  switch (kind) {
    case kGeneralJournalKind: return &journal;
    case kSpendMoneyKind: return &spendMoney;
    case kReceiveMoneyKind: return &receiveMoney;
    default: return nullptr;
  }
}

void SetTransactionEntryRestart(std::int32_t kind, TransactionEntryRestart restart) {
  if (TransactionEntryRestart* slot = RestartOf(kind)) *slot = restart;
}

void ResetTransactionWindowEntry(std::int32_t kind) {
  TransactionWindowState* state = GetTransactionWindowState(kind);
  if (state == nullptr) return;
  if (const TransactionEntryRestart* restart = RestartOf(kind); *restart != nullptr) {
    (*restart)();
    return;
  }
  state->memo = sys::CString();
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &state->lines);
  Lines_Insert(&state->lines, 0);
}
