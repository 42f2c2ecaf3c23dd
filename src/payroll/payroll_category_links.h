// Links between payroll categories kept on both sides: a category's list 72
// names the categories it is linked to (the taxes a wage or deduction is
// exempt from, or those left out of a calculation basis) and each of those
// names it back in its list 71. Stores run inside the caller's update.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::int32_t> LoadCategoryIdList71(std::int32_t category);
std::vector<std::int32_t> LoadCategoryIdList72(std::int32_t category);
// Links (or with link false unlinks) B in A's list 72 and A in B's list 71;
// both lists are stored either way. True when B was not in A's list before.
bool LinkCategories(bool link, std::int32_t a, std::int32_t b);
// Before a category goes: it leaves the lists 71 of the categories it names
// and the lists 72 of those that name it, and its own two lists are emptied.
void UnlinkCategoryForward(std::int32_t category);
void UnlinkCategoryBackward(std::int32_t category);

// The accruals (type code 50) whose list 224 names the wage, each once for
// every slot that names it, in category order.
std::vector<std::int32_t> FindAccrualsOfWage(std::int32_t wage);

// A wage's list 76, the accruals its hours feed: an hourly wage counts one
// accrual more (added) or less at its offset 84.
void SaveCategoryIdList76(std::int32_t wage, bool added, const std::vector<std::int32_t>& ids);
// An accrual's list 224, the wages that feed it; with audit, each wage
// taken out (entry 94) or put in (93) is written to the audit log first.
void SaveCategoryIdList224(std::int32_t accrual, const std::vector<std::int32_t>& ids, bool audit);
