// Opening balances: the balance each detail account had on the conversion
// date, kept in the account record and posted to the period before that
// date. Every change is also posted with the opposite sign to linked
// account 2, the historical balancing account, so that its balance shows
// how far the entered balances are out of balance.
//
// The list the opening balances windows show is record list 236: for each
// classification a heading entry -(classification + 1), then its detail
// accounts in number order, linked account 2 left out.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

constexpr std::int16_t kOpeningBalanceList = 236;
constexpr std::int16_t kOpeningBalanceTexts = 2030;
constexpr std::int16_t kClassificationHeadings = 527;

// The entries of record list 236, built when needed.
std::vector<std::int32_t> OpeningBalanceEntries();
// Whether the account's balance can be entered: a detail account of the
// balance sheet, or of any classification when the conversion date lies
// after the first day of the current fiscal year.
bool OpeningBalanceEditable(std::int32_t account);
// The balance as the user sees it (the stored one with the account's sign).
double ShownOpeningBalance(std::int32_t account);
sys::CString ShownOpeningBalanceText(std::int32_t account);
// Stores a typed shown balance in one update, balanced against linked
// account 2, with an audit entry once the file holds transactions. Refusals
// (no such detail account, no balancing account, the balancing account
// itself, a closed classification) alert, set the failure flag and change
// nothing; false then.
bool OpeningBalances_StoreShown(std::int32_t account, double shown);
// The balance piled up in linked account 2, as shown.
double OpeningBalancesOutOfBalance();
// The heading of the opening balances windows: the conversion date.
sys::CString OpeningBalancesHeading();
