// The names of a payroll accrual row (record list 382, whose rows are
// numbers of the accrual row table): the employee's and the accrual
// category's, the category first when the request's second selection is
// set. They are also the rows' sort keys.
#pragma once

#include <cstdint>

void AccrualRowFirstNameField(std::int32_t row, char* out);
void AccrualRowSecondNameField(std::int32_t row, char* out);
