// Linked accounts: the 24 roles an account can fill (current earnings,
// the bank account for payments, the receivables and payables of each
// currency, ...). The company record keeps one account and one flag per
// role; roles 6 to 18 are kept per currency in the currency records (slots
// 0 to 12) while multiple currencies are on.
//
// A LinkedAccountBlock is built on demand for one currency: values 0-23 the
// accounts, 24-47 the flags, 48 the currency it was built for.
#pragma once

#include <cstdint>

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
std::int32_t LinkedAccounts_Check(const LinkedAccountBlock& block, std::int32_t first, std::int32_t last, bool all,
                                  bool quiet);
