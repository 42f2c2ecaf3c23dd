// The state of the transaction windows (transaction_windows.h).
#include "objects/transaction_windows.h"

#include "core/memory.h"

namespace {

TransactionWindowState journal;
TransactionWindowState spendMoney;
TransactionWindowState receiveMoney;

}  // namespace

TransactionWindowState* GetTransactionWindowState(std::int32_t kind) {
  switch (kind) {
    case kGeneralJournalKind: return &journal;
    case kSpendMoneyKind: return &spendMoney;
    case kReceiveMoneyKind: return &receiveMoney;
    default: return nullptr;
  }
}

void ResetTransactionWindowEntry(std::int32_t kind) {
  TransactionWindowState* state = GetTransactionWindowState(kind);
  if (state == nullptr) return;
  state->memo = sys::CString();
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &state->lines);
  Lines_Insert(&state->lines, 0);
}
