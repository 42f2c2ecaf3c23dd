// The chart of accounts of a new company file, made from a chart template
// ('CAct' resource): a 32-bit entry count, then 52-byte entries of account
// number, name (32 bytes), class (0 to 8), level (0 to 4; 0 and 1 are the
// top-level headers, numbered 0), four slot codes and flags (bit 0 header,
// bits 1 and 2 the second and third account flags). A slot code c of 1 to
// 24 makes the account linked account c - 1 of the company; codes 100 to
// 109 remember it as account 0 to 9 for the default tax codes.
//
// A template breach is noted in the creation log and the run goes on; an
// entry whose level lies outside 0 to 4 is skipped, and a slot code naming
// no linked-account slot is ignored, so that no entry writes outside the
// parents it has or the slots the company record holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kLinkedAccountSlots = 24;
constexpr int kRememberedAccounts = 10;
// Slots 20 to 23 are the payroll ones, filled only with the payroll module.
constexpr int kPayrollFirstSlot = 20;

extern std::int32_t RememberedAccounts[kRememberedAccounts];

// The account type code of a template entry (class, the four decoded slot
// numbers, the second account flag).
std::int16_t ClassifyTemplateAccount(std::int16_t accountClass, const std::int16_t slots[4], bool secondFlag);
// Inside an update: the accounts of the template; false (and the failure
// flag) when the template is missing.
bool CreateDefaultAccounts(std::int16_t templateId);
// The account's balance with its sign: negated for accounts of the debit
// side's flag; 0 for a missing account.
double GetAccountSignedAmount(std::int32_t accountId);
