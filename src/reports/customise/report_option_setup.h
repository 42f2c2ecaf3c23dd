// Setting up a report's options before it is customised, run or previewed:
// every option takes the report's default, and where the user last worked
// with a report of the same record list the options that list keeps come
// back from PreviousRequest (a few, such as the destination, whatever the
// list). The finished request is stored into the current report context.
//
// The rules are keyed by the report's record list; a list without a rule
// keeps the cleared request with the current fiscal year.
#pragma once

#include <cstdint>

// The report context the set-up and the context requests use (0 the report
// list's, 1 the preview's while it shows another report).
extern std::int32_t CurrentReportContextIndex;

// PreviousRequest as a company file's opening leaves it: cleared, dated the
// month to date, in the current fiscal year, with no period.
void ResetPreviousRequest();
// Fills CurrentReportRequest for the report and stores it into the current
// context, marking that the context holds a request.
void SetUpReportOptions(std::int32_t listNumber, std::int32_t reportId, std::int32_t subKey);
// The current context's request back into CurrentReportRequest (a cleared
// one for the report when the context holds none).
void LoadContextRequest(std::int32_t reportId);
// CurrentReportRequest into the current context, which then holds it.
void SaveContextRequest();
// Slot n of PreviousRequest, when it holds ids, becomes slot n of the
// request; the request's slots are then checked, and when one was emptied
// the kept slot n is dropped too.
void RestoreFilterSlot(std::int32_t slot);
// Copies into PreviousRequest the options the request's list keeps for the
// next report: the destination, the dates and periods with their year, the
// choices, the zero-rows and check-box options and the filter slots.
void KeepReportOptions();
// The open sales and purchases reports (153, 219) run in the report mode
// their second choice names (DefaultModeForReportId).
void TakeModeFromReportChoice();
