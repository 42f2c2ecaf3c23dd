// What keeps an account from being deleted or changed: the stored records
// that name it, the amounts it holds and the open windows that have it
// chosen; deletion and the bank flag built on that answer.
//
// Failures: every refusal shows one message, sets the failure flag and
// leaves the records as they were.
#pragma once

#include <cstdint>

// Reason codes of Account_FindUse (0: the account is free).
constexpr std::int32_t kUseBalance = 20;
constexpr std::int32_t kUseJournalLine = 21;
constexpr std::int32_t kUseType8 = 22;
constexpr std::int32_t kUseType22 = 123;
constexpr std::int32_t kUseItem = 23;
constexpr std::int32_t kUseDocumentLine = 24;
constexpr std::int32_t kUseCard = 119;
constexpr std::int32_t kUsePayrollCategory = 120;
constexpr std::int32_t kUseTaxCode = 286;
constexpr std::int32_t kUseJobAmounts = 171;
constexpr std::int32_t kUseCategoryAmounts = 455;
constexpr std::int32_t kUsePeriodAmounts = 25;
constexpr std::int32_t kUseBudget = 175;
constexpr std::int32_t kUseLinked = 26;
constexpr std::int32_t kUseCounterpart = 241;
// The account chosen in an open Pay Bills, Receive Payments, Settle
// Customer Credit or Settle Vendor Debit window.
constexpr std::int32_t kUsePayBillsAccount = 38;
constexpr std::int32_t kUseReceivePaymentsAccount = 124;
constexpr std::int32_t kUseSettleCreditAccount = 126;
constexpr std::int32_t kUseSettleDebitAccount = 128;

// An open window that works on one chosen account (a payment's bank
// account, say) names it through the function it registers with its
// reason code, so that the account is neither deleted, moved to another
// currency nor given another bank flag under it. The function answers 0
// when the window has none chosen.
using WindowChosenAccount = std::int32_t (*)(std::int32_t kind);
void Account_RegisterChosenAccount(std::int32_t kind, std::int32_t reason, WindowChosenAccount chosen);
// The same for a window that holds several accounts at once (a transfer's
// two sides): the function tells whether the open window holds this one.
using WindowHoldsAccount = bool (*)(std::int32_t account);
void Account_RegisterHeldAccounts(std::int32_t kind, std::int32_t reason, WindowHoldsAccount holds);
// The kind of the first open window, in registration order, that has the
// account chosen; 0 when none has.
std::int32_t Account_WindowChoosingAccount(std::int32_t account);

// Open-window reasons: a line of the sale or purchase being entered in its
// open window names the account. They replace the stored-record reasons.
constexpr std::int32_t kUseSaleLine = 34;
constexpr std::int32_t kUsePurchaseLine = 35;
// The entry window of the kind (26 or 27) tells whether a line of its
// transaction names the account; null takes the test away.
using OpenEntryAccountTest = bool (*)(std::int32_t account);
void SetOpenEntryAccountTest(std::int32_t windowKind, OpenEntryAccountTest test);

std::int32_t Account_FindUse(std::int32_t account, bool strict);
// The item of string list 1100 that states a reason; 0 for none.
std::int16_t AccountUseReasonItem(std::int32_t reason);
// True when free; otherwise the reason is shown with the action text, or,
// for an open-window reason, a message naming that window.
bool Account_CheckNotInUse(std::int32_t account, const char* action, bool strict);
// Deletes an account in its own update; the failure flag tells a refusal.
void DeleteAccount(std::int32_t account);
// Stores the bank flag; turning it off empties banking strings 2 to 5.
void Account_StoreBankFlag(std::int16_t flag, std::int32_t account);
// Whether a journal line names the account.
bool AccountHasTransactions(std::int32_t account);
