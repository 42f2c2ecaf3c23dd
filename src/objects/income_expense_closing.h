// Closing the income and expense accounts at the start of a new fiscal
// year: what an account of classification 3 or above gathered before the
// current year (its opening value, older history and last year's periods)
// leaves its opening value and balance, so that it starts the year at the
// current year's activity alone. Runs inside the caller's update, after the
// period slots have moved to the new year.
#pragma once

// Sets the failure flag when an account cannot be read.
void CloseIncomeExpenseAccounts();
