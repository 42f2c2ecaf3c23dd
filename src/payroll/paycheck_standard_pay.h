// A paycheck and the employee's standard pay: the stored lines taken as
// new lines, scaled by the number of pay periods onto the paycheck's lines,
// and a recorded paycheck's memo and printing flag kept for the next one.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"
#include "payroll/paycheck_model.h"

// Appends a line for each stored line whose category the employee still
// has, taking the chain's tracking category into the model; with
// hourlyZero an hourly wage comes with no hours and no amount. True when a
// line was added.
bool PaycheckModel_LoadStandardPayLines(PaycheckModel& model, std::int32_t chain, TransactionLine** lines,
                                        bool hourlyZero);
// The model takes the chain's memo and line 0 its printed mark.
void PaycheckModel_LoadStandardPayMemo(PaycheckModel& model, std::int32_t chain, TransactionLine* lines);

// Puts the factor times the standard lines' amounts and hours on the lines
// of the same category: with hours the wage lines, else every other line;
// the calculator keeps each standard amount unscaled. Unless noJob, a
// standard line's job goes onto a line that does not count toward pay or
// that behaves as a deduction.
void PaycheckModel_ScaleLines(PaycheckModel& model, TransactionLine* lines, const TransactionLine* standard,
                              bool hours, double factor, bool noJob);

// After the paycheck was recorded: its printing flag and, when final, its
// memo go into the employee's standard pay. Inside the caller's update.
void PaycheckModel_AfterRecord(const PaycheckModel& model, bool final);
