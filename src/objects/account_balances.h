// Account balances as the account group analysis and the transfer messages
// see them, and the small shared routines beside them (rectangle insets and
// a range test).
#pragma once

#include <cstdint>

#include "windows/dialog_manager.h"

// The account's balance, negated for a credit-normal account, to 2
// decimals; 0 when the record cannot be used.
double AccountBalance(std::int32_t account);
// The balance plus that of the paired (currency counterpart) account.
double AccountBalanceWithPair(std::int32_t account);
// AccountBalanceWithPair, negated for classification 1.
double AccountClassBalance(std::int32_t account);
// The accounts designated for the analysis roles 0, 1 and 2; none (0) until
// something designates them.
extern std::int32_t DesignatedAnalysisAccounts[3];
// The designated account of an analysis role (0, 1 or 2), 0 for none.
std::int32_t ReturnNull(std::int32_t role);

void Rect_FromRECT(AppRect* rect, const win::RECT& from);
void InsetAppRect(AppRect* rect, std::int32_t dy, std::int32_t dx);
void InsetAppRectEdges(AppRect* rect, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
std::int32_t IsInRange(std::int32_t x, std::int32_t lo, std::int32_t hi);
