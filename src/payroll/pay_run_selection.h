// Checking whom a pay run pays before its paychecks are built: the one
// employee chosen, someone to pay, a payment date the payroll year takes,
// and pay frequencies the tax tables know.
#pragma once

#include <cstdint>

#include "payroll/pay_run_recording.h"

// The first problem, 0 when none: 3 no employee chosen, 8 one that is no
// local employee card, 9 one marked inactive; 12, 1, 13 or 2 nobody to
// pay (one employee, every employee, timesheets without entries, a
// frequency without employees); 11 a payment date the payroll year or the
// date rules refuse; 4 a payroll entry of record list 305, open or
// chosen, of an employee since made inactive and of another frequency
// than the run's; 8 an employee whose card frequency is not weekly,
// every other week, twice a month or monthly; 6 an employee without a state
// tax, 7 one without a local tax (the employee through lacking). Builds
// record list 285.
std::int32_t ProcessPayroll_CheckSelection(PayRun* run, std::int32_t* lacking);
// The message of a code of the check; for a missing tax the employee's card
// is opened where the tax is chosen.
void ProcessPayroll_ShowSelectionMessage(const PayRun& run, std::int32_t code, std::int32_t lacking);

// Opens the employee's card on the field of its state tax (or its local
// tax); the card file installs it.
using EmployeeTaxChoiceOpener = void (*)(std::int32_t card, bool stateTax);
void SetEmployeeTaxChoiceOpener(EmployeeTaxChoiceOpener opener);

// The run's timesheet entries chosen for it (status 1) are taken into it
// (status 2), inside the caller's update; the windows showing entries are
// told when any changed.
void ProcessPayroll_TakeChosenTimeEntries();
