// The step progress window (kind 138): a heading, a message, a bar and
// Cancel, over long work that runs as a chain of internal events. Each time
// the window has been drawn it posts event 13 for the follow-up kind, whose
// open-with-parameter procedure does one step and opens this window again
// with the next done count. The import of delimited files runs this way;
// payroll processing opens it with parameter 208 only to host a progress
// object over its own work, which runs in one procedure: that parameter
// names the caller, not a step to follow, so no event 13 follows its draws.
//
// The window holds exclusive access to the company file from its opening
// to its closing, except when opened for payroll (208). What it took is
// remembered, so that its closing ends only an access it began.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kStepProgressKind = 138;
constexpr std::int32_t kStepProgressPayrollHost = 208;
constexpr std::int32_t kStepProgressNoCancel = 171;
constexpr std::int32_t kImportRunnerKind = 140;

// Names the import runner that has no window of its own (kind 140 for the
// QIF import) for Cancel to tell; forgotten when the window closes.
void StepProgress_SetRunner(std::int32_t kind);
void StepProgress_SetHeading(const sys::CString& text);
void StepProgress_SetMessage(const sys::CString& text);
void StepProgress_SetTotal(std::int64_t total);
void StepProgress_SetDone(std::int64_t done);

// The right end of the filled part of a bar from left to right; the whole
// bar when done reaches the total, nothing with a total of 0. Computed in
// 64 bits: done counts of files in kilobytes times a width overflow 32.
std::int32_t StepProgress_BarRight(std::int32_t left, std::int32_t right, std::int64_t done, std::int64_t total);

// Opens the window for a caller (as event 13 with the caller's kind does)
// and gives its slot, -1 when it could not open. Callers other than the
// payroll host take exclusive access first.
std::int32_t OpenStatusWindow(std::int32_t caller);

// True while the window holds the exclusive access it took at opening.
bool StepProgress_HoldsExclusiveAccess();

void RegisterStepProgressClass();
