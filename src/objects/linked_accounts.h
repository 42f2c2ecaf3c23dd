// Linked accounts: the 24 roles an account can fill (current earnings,
// the bank account for payments, the receivables and payables of each
// currency, ...). The company record keeps one account and one flag per
// role; roles 6 to 18 are kept per currency in the currency records (slots
// 0 to 12) while multiple currencies are on.
//
// A LinkedAccountBlock is built on demand for one currency: values 0-23 the
// accounts, 24-47 the flags, 48 the currency it was built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sys/cstring.h"

constexpr int kLinkedRoleCount = 24;
constexpr int kCurrencySlotCount = 13;

struct LinkedAccountBlock {
  std::int32_t values[49];
};

bool IsValidLinkedAccountIndex(std::int32_t role);
bool IsValidCurrencySlot(std::int32_t slot);
std::int32_t CurrencySlotToLinkedIndex(std::int32_t slot);
std::int32_t LinkedIndexToCurrencySlot(std::int32_t role);
bool IsCompanyWideRole(std::int32_t role);
// The expected classification of a role's account, -1 for any.
std::int32_t LinkedAccountClass(std::int32_t role);

void LinkedAccounts_Load(LinkedAccountBlock* block, std::int32_t currency);
// A block loaded for the currency (0 the local one).
LinkedAccountBlock LinkedAccounts_Construct(std::int32_t currency);
std::int32_t LinkedAccounts_Get(const LinkedAccountBlock& block, std::int32_t role);
std::int32_t LinkedAccounts_GetFlag(const LinkedAccountBlock& block, std::int32_t role);
// The account of a role in a currency (0 the local currency); 0 for none.
std::int32_t GetLinkedAccount(std::int32_t role, std::int32_t currency);

// 1 when the account may fill the role (alerts only when asked).
std::int32_t ValidateLinkedAccount(std::int32_t role, std::int32_t accountId, bool alerts);
std::int32_t LinkedAccounts_SetAccount(LinkedAccountBlock* block, std::int32_t role, std::int32_t accountId);
std::int32_t LinkedAccounts_SetFlag(LinkedAccountBlock* block, std::int32_t role, std::int32_t flag);
void SetCompanyLinkedAccount(std::int32_t role, std::int32_t accountId);
void SetCompanyLinkedAccountFlag(std::int32_t role, std::int32_t flag);
// The first role from start that the account fills, -1 for none.
std::int32_t FindLinkedRoleOfAccount(const LinkedAccountBlock& block, std::int32_t accountId, std::int32_t start);
// 1 when every checked role from first to last has a usable account.
// A role without an account is named in an alert unless quiet; with
// offerToFix the place where the role is set opens too.
std::int32_t LinkedAccounts_Check(const LinkedAccountBlock& block, std::int32_t first, std::int32_t last, bool all,
                                  bool quiet, bool offerToFix = false);
std::int32_t LinkedAccounts_CheckRange(const LinkedAccountBlock& block, std::int32_t first, std::int32_t last);
std::int32_t LinkedAccounts_CheckRole(const LinkedAccountBlock& block, std::int32_t role, bool quiet);
// The address of value n of the block, null outside 0 to 48.
std::int32_t* LinkedAccounts_Slot(LinkedAccountBlock* block, std::int32_t n);
sys::CString GetLinkedAccountName(std::int32_t role);
// The first role from start that the account fills, a per-currency role
// being looked for in the currency records when the account has no currency
// of its own; currency receives the currency of the role (0 the local one).
std::int32_t FindLinkedRoleInCurrencies(const LinkedAccountBlock& block, std::int32_t accountId, std::int32_t start,
                                        std::int32_t* currency);
// The first role the account fills, negated when it belongs to a currency
// other than the local one; -1 for none.
std::int32_t FindSignedLinkedRole(const LinkedAccountBlock& block, std::int32_t accountId);
// Opens the place where a role is set: the currency window for a
// per-currency role of a foreign block, else the set-up navigator.
void OpenLinkedAccountSetup(const LinkedAccountBlock& block, std::int32_t role);
void OpenLinkedAccountSetupOfAccount(const LinkedAccountBlock& block, std::int32_t accountId);
// The roles the account fills, as a list text of at most about maximum
// characters, with the currency code before a role of another currency.
std::string DescribeLinkedRoles(const LinkedAccountBlock& block, std::int32_t accountId, std::size_t maximum);
// Whether a currency record names the account under the key index (4 to
// 16, one per slot), or under any of them for another index.
bool IsAccountLinkedInAnyCurrency(std::int32_t accountId, std::int16_t keyIndex);
// Refuses (alert and failure flag) while documents of the side (0 sales, 1
// purchases) are open with an amount in the currency.
void OpenDocumentsCheck(std::int32_t side, std::int32_t currency);
// Sets or clears the in-use flag of a currency record's slot; clearing it
// clears the slot's account too, and for slots 3 and 10 first runs the
// open-documents check of that side. Nothing for currency 0.
void CurrencyRecord_SetSlotFlag(std::int32_t currency, std::int32_t slot, bool on);
