// The payroll information export: one tab-separated file for the outside
// forms program, in this order: the header, the period, a line per payroll
// category with history, the employer, the company's amounts and totals
// month by month, then each employee with history and the employee's
// amounts and totals, and for the W-2 form five trailer lines. The amounts
// come from the monthly payroll history. Texts go out as the program
// holds them (UTF-8).
#pragma once

#include <string>

#include "payroll/tax_forms_period.h"

struct PayrollExportRequest {
  TaxFormsPeriod period;
  std::string employerId;  // formatted, two digits, "-", seven digits
  std::string formName;
  bool w2Form = false;
  std::string folder;      // where the private folder of the file is made
};

// Writes the file; its path, or empty when it could not be written (the
// message said so and no partial file is left).
std::string TaxForms_ExportPayrollInfo(const PayrollExportRequest& request);
