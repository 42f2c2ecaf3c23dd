// Payroll taxes and the payroll categories that follow them. A payroll tax
// (record type 23, kind 34) names its tax category; a state record (kind
// 37) names the state's two employer expense categories, the first taken
// by an expense of mode 2 (unemployment), the second by any other mode. An
// employee's tax categories are kept twice, in the employee's list 75 and
// in each tax category's list 73. Stores run inside the caller's update.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/payroll_taxes.h"
#include "sys/cstring.h"

// A tax's own tax category; 0 when none or the tax cannot be used.
std::int32_t PayrollTax_GetCategory(std::int32_t tax);
// The payroll tax whose tax category this is; 0 when none.
std::int32_t PayrollTax_FindByCategory(std::int32_t category);
// A tax category's four-character tax code; empty for other categories.
sys::CString PayrollCategory_GetTaxCode(std::int32_t category);

// The state records whose code begins with the text, case ignored.
std::vector<std::int32_t> FindStateRecords(const char* code);
// A state record's first (mode 2) or second category; 0 when none.
std::int32_t StateRecord_GetCategory(std::int32_t state, bool first);

// Links an expense category to a state record: the old state forgets it,
// the new one takes it in its first slot for mode 2, else its second.
void PayrollCategory_SetLinkedTax(std::int32_t category, std::int32_t state);

// Deletes a tax category nothing uses any more: not a basis record, no use
// count, the default liability account, and no history, journal line,
// standard pay line, id list of its own or open pay run naming it. Its tax
// forgets it.
void DeleteUnusedTaxCategory(std::int32_t category);

std::vector<std::int32_t> LoadEmployeeIdList75(std::int32_t card);
void StoreEmployeeIdList75(std::int32_t card, const std::vector<std::int32_t>& ids);
std::vector<std::int32_t> LoadCategoryIdList73(std::int32_t category);
void StoreCategoryIdList73(std::int32_t category, const std::vector<std::int32_t>& ids);
