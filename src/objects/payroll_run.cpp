// The open payroll windows' answers; see payroll_run.h.
#include "objects/payroll_run.h"

namespace {

PayRunEmployeeTest payRunTest = nullptr;
HeldCategoryQuery slipQuery = nullptr;
HeldCategoryQuery timesheetQuery = nullptr;

}  // namespace

void SetProcessPayrollWindow(PayRunEmployeeTest test) { payRunTest = test; }

bool GetProcessPayrollWindow() { return payRunTest != nullptr; }

bool PayRun_HasEmployee(std::int32_t card) { return payRunTest != nullptr && card > 0 && payRunTest(card); }

void SetActivitySlipHeldCategory(HeldCategoryQuery query) { slipQuery = query; }
void SetTimesheetHeldCategory(HeldCategoryQuery query) { timesheetQuery = query; }
std::int32_t ActivitySlipHeldCategory() { return slipQuery != nullptr ? slipQuery() : 0; }
std::int32_t TimesheetHeldCategory() { return timesheetQuery != nullptr ? timesheetQuery() : 0; }
