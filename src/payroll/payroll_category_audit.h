// The audit log entries of the payroll category windows: a basis or limit
// as now stored (its code with the percent and category, or the amount and
// period, or none), a changed basis category, and a contribution's further
// amount of its percent basis. Each entry names the category and its area
// (an item of the area texts by the member).
#pragma once

#include <cstdint>

#include "payroll/payroll_category_frame.h"

// The basis (or with limit the limit) as stored under the code given.
void LogPayrollCategoryBasis(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                             std::uint32_t code);
void LogBasisCategoryChange(const PayrollCategoryMember& member, std::int32_t category);
void LogPercentBasisAmount(const PayrollCategoryMember& member, std::int32_t category, double amount);
