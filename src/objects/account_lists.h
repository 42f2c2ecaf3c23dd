// Gathering accounts into a numbered record list: the accounts of the
// company file, walked in the order of one account index, appended to the
// list.
#pragma once

#include <cstdint>

// Account index walked for the order of the account lists.
constexpr std::int16_t kAccountsByNumberIndex = 0;

// Appends to record list n every account, in the order of the given
// account index; the number of accounts appended.
std::int32_t CollectAccountsIntoList(std::int16_t n, std::int16_t order);
