// The record lists of payroll categories by type code (lists 52, 54, 55,
// 58, 59, 60, 68, 76, 88 and 137): key walks of the category index, which
// orders categories by type code, a 16-bit word at 64, a second word and
// the name; the categories in use other than the company's reserved one
// (lists 70 and 87); the wages with their leading flagged ones in front
// (53, 77) and with the deductions (56); and the payroll tax lists 48 to 51
// and 57. The payroll lists that read a payroll window's employee, paycheck
// or tax come with those windows and build empty.
#pragma once

#include <cstdint>

void InstallPayrollListCases();

// Payroll taxes of tax kind 34 that have a tax-table row of row kind 35
// or 36.
void AppendTaxesWithTables(std::int16_t n);

// The tax categories in use (flag bit 0 clear) other than the company's
// reserved category, in record order.
void AppendTaxCategoriesInUse(std::int16_t n);
// The list being built is sorted by the categories' names.
void SortPayrollCategoriesByName();
