// Whether payroll may be used in this company file, and why not: the
// payroll resource file must be open and payroll set up (flag 792); until
// then the user is told what is missing and the window that helps opens:
// the load-tax-tables window while no tables are loaded (flag 793), the
// set-up navigator while the linked accounts are not set (flag 791), else
// Payroll Information. Once per run, newer tax tables beside the program
// are offered.
#pragma once

// Set-up bit 784 to 793 of the company: 791 the payroll linked accounts
// set, 792 payroll in use, 793 the tax tables loaded.
bool PayrollSetUpFlag(int number);
// Payroll may be used now; tells why not when it may not.
bool CheckPayrollAvailable();
// Alert 6043 with the text, and the window of the case that helps (0 the
// tax tables, 1 the set-up navigator, 2 Payroll Information), the case
// lowered by what is not done yet.
void ExplainPayrollNotReady(const char* text, int caseNumber);
// Offers newer tax tables once per run of the program; answers 0.
int CheckTaxTablesCurrent();
// A new run: the offer is made again (for tests).
void ResetTaxTablesOffer();
