// The program-wide state of the three transaction windows whose currency can
// be chosen: the general journal (kind 19), spend money (22) and receive
// money (23). Each keeps the journal line of the transaction it shows, its
// mode, memo, lines and currency, and the two banking windows their payee
// and bank account. The windows draw and edit it; the currency switch
// starts it again.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "sys/cstring.h"

constexpr std::int32_t kGeneralJournalKind = 19;
constexpr std::int32_t kSpendMoneyKind = 22;
constexpr std::int32_t kReceiveMoneyKind = 23;

// General journal modes; the banking windows use the same first four.
constexpr std::int32_t kEntryNew = 0;
constexpr std::int32_t kEntryFromTemplate = 1;
constexpr std::int32_t kEntryRecordedChangeable = 2;
constexpr std::int32_t kEntryRecordedLocked = 3;

struct TransactionWindowState {
  std::int32_t recordId = 0;
  std::int32_t mode = kEntryNew;
  sys::CString memo;
  TransactionLine* lines = nullptr;
  std::int32_t currency = 0;
  std::int32_t payee = 0;        // banking windows
  std::int32_t bankAccount = 0;  // banking windows
};

// Null for any other window kind.
TransactionWindowState* GetTransactionWindowState(std::int32_t kind);
// A new entry: no memo, and one empty line in place of the lines. A window
// that keeps more of its entry (totals, taxes) starts it again its own way.
void ResetTransactionWindowEntry(std::int32_t kind);
using TransactionEntryRestart = void (*)();
void SetTransactionEntryRestart(std::int32_t kind, TransactionEntryRestart restart);
