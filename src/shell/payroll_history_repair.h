// The payroll history corrections run after a company file is opened, each
// once per company file through the fix-up runner (post_open_checks.h):
// posting the payroll liability payments of the current payroll year into
// the history, and reviewing the history against the year's paychecks,
// with a rebuild from the paychecks when the user agrees.
//
// A payroll journal line counts in the history with a signed amount: a
// paycheck line with its amount, negated when it is a credit, and its second
// amount (hours) as they are; a liability payment line with its amount
// negated when it is not a credit and its second amount negated. A line of
// the flag I kind counts no second amount, and its amount is negated once
// more for deductions and taxes and for contributions of an uncounted mode;
// other categories, and lines whose two amounts are both 0, are left out.
#pragma once

#include <cstdint>

// Posts one payroll liability payment line into the payroll history.
void PostPayrollLineToHistory(std::int32_t lineId);
// Once per company file: posts the liability payments of the current
// payroll year.
void RecordLiabilityHistory();
// True when a current-year amount history record of an employee differs
// from the sum of the employee's paycheck lines of its category this year.
bool ReviewUpgradedFile();
// Once per company file, unless the company's preference 1032 is set: when
// the review finds a mismatch, asks (dialog 9635) whether to rebuild; a
// refusal sets the failure flag and leaves the question for the next open.
void ReviewUpgradedPayroll();
// Rebuilds the current year's history from the paychecks, with the done
// bit, in one update: history records of categories that keep history keep
// their opening amount, the others go; then every paycheck line is posted.
void FixPayrollHistory();
