// The card file's side of an employee's standard pay: storing the pay lines
// the card window edits, and building the standard pay again after a
// change of the employee's payroll tax. The lines and their chain are
// objects/payroll_standard_pay.h's.
#pragma once

#include <cstdint>

#include "objects/payroll_standard_pay.h"

// Stores the window's pay lines as the employee's standard pay, in its own
// update: the old chain is deleted and a new one written, which the card
// takes with the tracking category given. Gives the new chain's id, 0 when
// nothing could be written.
std::int32_t CardInfo_SaveStandardPay(std::int32_t card, const TransactionLine* lines, std::int32_t category);
// Builds the employee's standard pay afresh into lines of its own and
// replaces the stored chain, and tells the card windows; inside the
// caller's update.
void Employee_RebuildStandardPay(std::int32_t card);
