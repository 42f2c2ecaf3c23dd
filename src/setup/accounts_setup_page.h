// The accounts set-up page (window kind 142), reached from the set-up
// assistant's entry: four steps. Step 0 introduces the page; step 1 lists
// the accounts with New, Edit, Delete and Import; step 2 takes the opening
// balances (as the opening balances window does); step 3 closes it. The
// steps whose windows the signed-on user may not use are skipped.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kAccountsSetupKind = 142;
constexpr int kAccountsSteps = 4;
// Control ids kept clear of those that Return and Escape send.
constexpr int kAccountsNew = 21;
constexpr int kAccountsEdit = 22;
constexpr int kAccountsDelete = 23;
constexpr int kAccountsImport = 24;
constexpr int kAccountsList = 9;
constexpr int kAccountsNext = 10;
constexpr int kAccountsBack = 11;
constexpr int kAccountsClose = 12;
constexpr int kAccountsBalanceList = 17;  // the balance field is 18

void OpenAccountsSetupPage(std::int32_t unused);
// Stores the balance being edited first; false when it keeps the page.
bool CloseAccountsSetupPage();
win::HWND AccountsSetupPageHandle();
int AccountsSetupStep();
// Step 1 is available unless the account window is barred, step 2 unless
// the opening balances window is.
bool AccountsSetupPage_IsStepAvailable(int step);
// The step reached from step going one way, skipping unavailable ones.
int AccountsSetupPage_NextStep(int step, bool forward);
// Shows a step after the balance being edited was stored; false when the
// step is unavailable or the balance was refused.
bool AccountsSetupPage_ShowStep(int step);
// Shows the account's changed opening balance on step 2.
void AccountsSetupPage_RedrawAccount(std::int32_t account);
// The account chosen on step 1 or 2; 0 for none.
std::int32_t AccountsSetupCurrentAccount();
