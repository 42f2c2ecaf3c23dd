// The tabs of the payroll category list: wages, accruals, deductions,
// expenses, taxes and contributions. Each tab has its button, the detail
// window kind that opens its entries, the parameter of a new entry and the
// text that names an entry's kind in the list's third column. Record list
// 71 is built for the shown tab: the ordinary wages, accruals, deductions,
// expenses or contributions in the order of the category index, or the
// payroll taxes with tables on the taxes tab.
//
// While the list is closed, the same global holds the menu position of the
// tab to show when the list is next opened from the Payroll menu.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kWagesTab = 0;
constexpr std::int32_t kAccrualsTab = 1;
constexpr std::int32_t kDeductionsTab = 2;
constexpr std::int32_t kExpensesTab = 3;
constexpr std::int32_t kTaxesTab = 4;
constexpr std::int32_t kContributionsTab = 99;
constexpr std::int16_t kPayrollCategoryTabList = 71;

// The tab a menu position shows: 0 wages, 1 and 2 accruals, 3 deductions,
// 4 expenses, 5 taxes; any other value is taken as the tab itself.
std::int32_t PayrollTabOfPosition(std::int32_t position);
// The menu position that reopens a tab: 0 for wages, tab + 1 for tabs 1 to
// 4, 99 for contributions.
std::int32_t PayrollPositionOfTab(std::int32_t tab);
// The tab's button (11 to 16); the tab of a button, -1 for none.
std::int32_t PayrollTabButton(std::int32_t tab);
std::int32_t PayrollTabOfButton(std::int32_t button);
// The detail window kind of the tab's entries; -1 for an unknown tab.
std::int32_t PayrollTabDetailKind(std::int32_t tab);
// The parameter that opens the tab's detail window on a new entry.
std::int32_t PayrollTabNewParameter(std::int32_t tab);
// What the kind column shows for an entry of the tab.
sys::CString PayrollTabKindText(std::int32_t tab, std::int32_t id);
// The entry's name: a payroll tax's on the taxes tab, a category's
// otherwise.
sys::CString PayrollTabEntryName(std::int32_t tab, std::int32_t id);

// The shown tab, or the remembered menu position while the list is closed.
std::int32_t PayrollCategoryListTab();
void SetPayrollCategoryListTab(std::int32_t tab);

// The build case of record list 71, from the shown tab.
void BuildPayrollCategoryTabList(std::int16_t n);
