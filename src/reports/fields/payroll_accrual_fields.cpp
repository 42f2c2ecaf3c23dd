// The payroll accrual row names (see payroll_accrual_fields.h).
#include "reports/fields/payroll_accrual_fields.h"

#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/fields/report_request.h"
#include "reports/fields/working_value_fields.h"

namespace {

sys::CString RowName(std::int32_t row, bool category) {
  const PayrollAccrualRows* rows = CurrentPayrollAccrualRows();
  if (rows == nullptr) return sys::CString();
  if (category) {
    const std::int32_t id = rows->GetRowCategory(row);
    return id > 0 ? PayrollCategory_GetName(id) : sys::CString();
  }
  const std::int32_t card = rows->GetRowEmployee(row);
  return card > 0 ? Card_GetDisplayName(card) : sys::CString();
}

}  // namespace

void AccrualRowFirstNameField(std::int32_t row, char* out) {
  WriteText(RowName(row, CurrentReportRequest.secondSelection != 0), out);
}

void AccrualRowSecondNameField(std::int32_t row, char* out) {
  WriteText(RowName(row, CurrentReportRequest.secondSelection == 0), out);
}
