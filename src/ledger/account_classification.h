// The classification, type, bank flag and cash-flow classification of a
// stored account, as the account information window's pop-ups change them.
// A type stays within its classification once the account is stored (the
// tree is kept per classification); the bank flag follows the type and may
// only change while no recorded transaction with a reference number, and no
// stored entry with one, uses the account.
//
// Failures: a refusal shows one message, sets the failure flag and leaves
// the record as it was.
#pragma once

#include <cstdint>

// Stores classification, type and the type's default cash-flow
// classification, in its own update; nothing for account 0. A stored
// account keeps its classification: another one is refused.
bool Account_SetClassificationAndType(std::int32_t account, std::int16_t type, std::int16_t classification);
// Stores the cash-flow classification (0 operating, 1 investing, 2
// financing) of a stored account.
bool Account_SetCashFlowClassification(std::int32_t account, std::int16_t value);
// Whether the account's last journal line in the order of the
// reconciliation word (the 16-bit word at 110) carries a positive word:
// the account has been reconciled and must stay a bank account. No message.
bool Account_HasReconciledLines(std::int32_t account);
// Whether the bank flag of a stored account may change: false (message
// shown, failure flag set) when entries with reference numbers use it.
bool Account_CheckBankFlagChange(std::int32_t account);
// Gives a stored account the bank flag of the new type, inside the caller's
// update. 1 when the flag changed, 0 when it stays, -1 when refused.
std::int32_t Account_ChangeBankFlag(std::int32_t account, std::int16_t newType);
// After an account was deleted or changed its bank flag, classification or
// currency: the windows that keep an account chosen in them (the bank
// register, Spend Money, Receive Money) check it again.
void NotifyMoneyWindows();
