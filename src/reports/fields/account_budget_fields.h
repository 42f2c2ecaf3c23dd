// Account budget fields: an account row's budget for one month of the
// request's fiscal year (1 the current year's budgets, 2 the next year's)
// and the sum of its twelve months, both shown on the account's own side
// so that income and liabilities read positive; and the name of each
// month of the fiscal year for the column headings.
#pragma once

#include <cstdint>

template <std::int32_t Month>
void AccountBudgetMonthField(std::int32_t accountId, char* out);  // 26116 to 26127
void AccountBudgetYearField(std::int32_t accountId, char* out);    // 26115
template <std::int32_t Month>
void BudgetMonthHeadingField(std::int32_t rowId, char* out);  // 26378 to 26389
