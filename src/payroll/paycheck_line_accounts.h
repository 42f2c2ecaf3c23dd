// The account a paycheck line of a payroll category posts to, and the
// search for a category's line in a paycheck's lines.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"

// By the category's type: a wage its own second account, else the employee
// card's wage expense account, else the linked wage expense account, which
// the card then keeps (in an update of its own); deductions, taxes and
// uncounted contributions their first account; an expense or counted
// contribution its second account, and its mirrored (negated) row the
// first; an accrual the card's wage expense account as a wage without one.
// The record field that supplied it goes to *field: 12616, 12615 or 5792,
// 0 with no account. Group headings and other types have none.
std::int32_t PaycheckLineAccount(std::int32_t row, std::int32_t employee, std::int32_t* field);

// The first line after the start (from line 1 when none is given) whose
// category is the id, signed; -1 for none, for an id of 0 or no lines.
std::int32_t FindPaycheckLineOfCategory(const TransactionLine* lines, std::int32_t category, std::int32_t after = 0);
