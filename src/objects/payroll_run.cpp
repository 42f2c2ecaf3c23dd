// The open payroll windows' answers; see payroll_run.h.
#include "objects/payroll_run.h"

namespace {

PayRunEmployeeTest payRunTest = nullptr;
PayRunCategoryTest payRunCategoryTest = nullptr;
HeldCategoryQuery slipQuery = nullptr;
HeldCategoryQuery timesheetQuery = nullptr;

}  // namespace

void SetProcessPayrollWindow(PayRunEmployeeTest test) { payRunTest = test; }

bool GetProcessPayrollWindow() { return payRunTest != nullptr; }

bool PayRun_HasEmployee(std::int32_t card) { return payRunTest != nullptr && card > 0 && payRunTest(card); }

void SetPayRunCategoryTest(PayRunCategoryTest test) { payRunCategoryTest = test; }

bool IsCategoryInPayRun(std::int32_t category) {
  return payRunCategoryTest != nullptr && category > 0 && payRunCategoryTest(category);
}

void SetActivitySlipHeldCategory(HeldCategoryQuery query) { slipQuery = query; }
void SetTimesheetHeldCategory(HeldCategoryQuery query) { timesheetQuery = query; }
std::int32_t ActivitySlipHeldCategory() { return slipQuery != nullptr ? slipQuery() : 0; }
std::int32_t TimesheetHeldCategory() { return timesheetQuery != nullptr ? timesheetQuery() : 0; }
