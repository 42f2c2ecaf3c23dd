// The combine accounts window (kind 230): the account to keep (opened from
// the accounts list with the selected account) and the account to merge
// into it, each typed by number with the other account's name shown below,
// or by name where the company shows accounts by name.
// Combine asks the question that fits the two accounts and runs the
// combine; the refusals of either account are shown as they are found.
#pragma once

#include <cstdint>

constexpr std::int32_t kCombineAccountsKind = 230;

// The window's class and the account lists its lookups use.
void RegisterCombineAccountsClass();
