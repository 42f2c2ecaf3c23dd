// The opening balances window (window kind 5), Setup > Balances > Account
// Opening Balances: the balance of each detail account on the date the
// books start, grouped under classification headings, with the amount the
// historical balancing account holds until the balances agree.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kOpeningBalancesKind = 5;
constexpr int kOpeningBalancesList = 9;
constexpr int kOpeningBalancesField = 10;
constexpr int kOpeningBalancesClose = 2;

void OpenOpeningBalancesWindow(std::int32_t unused);
// Stores the field being edited first; false when it keeps the window.
bool CloseOpeningBalancesWindow();
win::HWND OpeningBalancesWindowHandle();
// Shows the account's changed balance in the list and the field.
void OpeningBalancesWindow_RedrawAccount(std::int32_t account);
// The account whose balance the field holds; 0 for none.
std::int32_t OpeningBalancesCurrentAccount();
