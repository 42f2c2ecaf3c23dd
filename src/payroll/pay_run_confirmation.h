// Going on from the review of a pay run to its recording: at least one
// paycheck ticked, the confirmation (unless the user turned it off), the
// questions asked of each ticked paycheck, then the recording.
#pragma once

#include <cstdint>

#include "payroll/pay_run_recording.h"

// True when the run was recorded. Nothing is recorded when no paycheck is
// ticked (with a message), the confirmation is cancelled, or the user stops
// at a question: an electronic paycheck while electronic payments are off
// (going on pays it in cash), a line without the job jobs are kept for (the
// paycheck may be opened instead), a cheque number already used, a
// tracking category that no longer exists (going on clears it), or a net
// pay of nothing on a paycheck nobody reviewed (which may be left out).
bool ProcessPayroll_ConfirmAndRecord(PayRun* run);
