// The transaction currency switch (transaction_currency_switch.h).
#include "objects/transaction_currency_switch.h"

#include "core/alerts.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/change_rules.h"
#include "objects/record_lists.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_windows.h"
#include "windows/field_editing.h"
#include "windows/window_table.h"

namespace {

// Both steps look up the entry state by window kind and do nothing to it when there is none.
// Confirm reads the state and may ask; Apply then rebuilds the entry around the currency the state
// holds. The new currency must therefore be in the state before Apply runs, since the default bank
// account is chosen from it.
constexpr std::int16_t kQuestionList = 5205;
constexpr std::int16_t kClearEntryItem = 2;
constexpr std::int16_t kOkCancel = 0;
constexpr std::int16_t kSpendMoneyLists = 116;
constexpr std::int16_t kReceiveMoneyLists = 117;
constexpr std::int32_t kRestartEdit = 1;

bool IsBankingKind(std::int32_t kind) { return kind == kSpendMoneyKind || kind == kReceiveMoneyKind; }

}  // namespace

// An unchanged window whose mode is not above kEntryNew has nothing to lose, so no question is
// put. A missing state or window slot also gives 1.
std::int32_t TransactionCurrencySwitch::TransactionCurrencySwitch_Confirm() {
  const TransactionWindowState* state = GetTransactionWindowState(Kind());
  const std::int32_t slot = FindWindowSlot(Kind());
  if (state == nullptr || slot < 0) return 1;
  const bool changed = (AppWindows[slot].windowFlags & kWindowContentsChanged) != 0;
  if (!changed && state->mode <= kEntryNew) return 1;
  return AlertListAt(kQuestionList, kClearEntryItem, kOkCancel);
}

std::int32_t TransactionCurrencySwitch::TransactionCurrencySwitch_Apply() {
  TransactionWindowState* state = GetTransactionWindowState(Kind());
  if (state == nullptr) return 0;
  // A recorded entry is restarted only while its journal record can still be found and changed;
  // otherwise the state stays untouched.
  if (state->mode == kEntryRecordedChangeable &&
      (GetKey(kRecordTypeJournal, state->recordId) == 0 ||
       IsTransactionChangeable(kRecordTypeJournal, state->recordId) == 0)) {
    return 0;
  }
  if (IsBankingKind(Kind())) {
    InvalidateRelatedLists(Kind() == kSpendMoneyKind ? kSpendMoneyLists : kReceiveMoneyLists, state->currency);
  }
  DisableCurrentField();
  if (IsBankingKind(Kind())) {
    state->payee = 0;
    state->bankAccount = DefaultBankAccountForCurrency(state->currency, Kind());
  }
  // Copied by value before the reset can clear it. An empty memo is not written back, so whatever
  // the reset left there stands.
  const sys::CString memo = state->memo;
  ResetTransactionWindowEntry(Kind());
  if (!memo.IsEmpty()) state->memo = memo;
  CommitFieldEdit(kRestartEdit);
  return 0;
}

std::unique_ptr<TransactionCurrencySwitchBase> MakeTransactionCurrencySwitch(std::int32_t kind) {
  if (GetTransactionWindowState(kind) == nullptr) return nullptr;
  return std::make_unique<TransactionCurrencySwitch>(kind);
}
