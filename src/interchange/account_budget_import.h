// The account budget importer (import kind 25): one record of a budgets
// import file sets the budget amounts of one existing detail account for up
// to twelve periods of each of the two budget years. It creates no account.
//
// Design notes
// - Fields: 1 account number, 2 account name (not read), 3 to 14 the first
//   budget year's periods 1 to 12, 15 to 26 the second year's (the 'Ints'
//   field list of kind 25). Amounts are in the account's display sign.
// - Without the overwrite option a record that would replace a non-zero
//   budget is refused whole (-211). The current-earnings account's budgets
//   are compared as they stood when the import began, since the accounts
//   imported before it roll up into it.
// - A budget change is added up the tree; it reaches current earnings until
//   a record for current earnings itself is stored, after which the file's
//   figure for it stands and later accounts no longer add to it.
#pragma once

#include <cstdint>

constexpr std::int32_t kAccountBudgetImportKind = 25;

// Imports the current record; the account's id, 0 when none.
std::int32_t ImportAccountBudgets();
void ImportAccountBudgetRecord();
