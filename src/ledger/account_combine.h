// Combining one account into another: every record that names the account
// to remove is made to name the account to keep, its amounts move onto the
// kept account and its parents, and the removed account is deleted, all in
// one update. The checks give the message codes of string list 5551.
#pragma once

#include <cstdint>

// Message codes of the checks (0: the account may be used).
constexpr std::int32_t kCombineNoAccount = -2;
constexpr std::int32_t kCombineSameAccount = 1;
constexpr std::int32_t kCombineForeign = 4;
constexpr std::int32_t kCombineInactive = 5;
constexpr std::int32_t kCombineTypes = 6;
constexpr std::int32_t kCombineHeader = 7;
constexpr std::int32_t kCombineLinked = 8;
constexpr std::int32_t kCombineCounterpart = 9;

bool AccountTypesCompatible(std::int16_t keepType, std::int16_t removeType);
std::int32_t CheckAccountToKeep(std::int32_t keep);
std::int32_t CheckAccountToRemove(std::int32_t keep, std::int32_t remove);
// The question asked before combining: 12 to 16.
std::int32_t CombineAccounts_QuestionCode(std::int32_t keep, std::int32_t remove);
// Runs the combine; the message code of a refusal, 0 when done. Moved
// journal and sale or purchase lines are audited as changed transactions;
// after it the ledger-transfer window opens when the changed chart needs it.
std::int32_t CombineAccounts(std::int32_t keep, std::int32_t remove);

// The company's chart-changed mark: set by a change of the chart of accounts
// that the ledger transfer must learn of; the window is due while the
// transfer reminder preference is on and the mark is set.
void MarkChartOfAccountsChanged();
bool ChartChangedNeedsWindow();
