// Printing a recorded pay run's paychecks: the forms batch is opened on the
// checks of the run's payment date written from its check account, each
// printed with the check number the run gave it unless the batch is given
// a next number.
#pragma once

#include "payroll/pay_run_recording.h"

// Opens the forms batch (with its filter window when the company asks for
// it) on the run's paychecks; a user barred from printing paychecks is told
// so, and a batch already open is brought to the front, with a message
// when it prints another kind of form.
void ProcessPayroll_PrintPaychecks(const PayRun& run);
