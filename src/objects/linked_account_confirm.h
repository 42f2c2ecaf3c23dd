// The check before one of the company's linked accounts is replaced: two
// roles must never share an account, a third should not share one with
// another role, and replacing an account already set for either of the
// first two needs the user's confirmation.
#pragma once

#include <cstdint>

constexpr std::int16_t kLinkedAccountTexts = 2010;
constexpr std::int32_t kReplaceRoleFourDialog = 632;
constexpr std::int32_t kReplaceRoleThreeDialog = 633;

// 1 when role may change from oldAccount (0 for none) to newAccount, 0 to
// refuse. The guarded accounts are read for the current currency.
std::int32_t ConfirmLinkedAccountChange(std::int32_t role, std::int32_t oldAccount, std::int32_t newAccount);
