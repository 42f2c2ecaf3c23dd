// Moving the books into a new fiscal year (or a new last month of the
// year, or a new number of periods): every journal line's amount leaves its
// account's period slot, the accounts' and jobs' slots move to the new
// calendar, the company record takes the new year, last month and periods
// (a lock date before the new year moves up to its first day), every line
// is placed again by its date and added back, sales and purchases take
// their new year index and period, and the income and expense accounts
// close into the new year, after which the caller's closing entry moves
// what they gathered into the earnings accounts. While the lines are taken
// out and placed again the progress bar (when a progress window is open)
// moves with each line, and a click on its Stop ends the step.
//
// All of it is one update: when any step fails (a step raises the failure
// flag, as the progress window's Stop does), the update aborts and the
// fiscal settings in memory are read again from the restored company
// record. Item and card histories are not moved here; a sale or purchase
// whose year lay outside the kept years before the change has its card and
// item history added by the sales area's routine (registered with
// SetDocumentHistoryHook), which this layer cannot call.
#pragma once

#include <cstdint>

enum class FiscalYearStep : std::int32_t {
  kRollHistory = 0,  // lines taken out, account and job slots moved
  kStoreCalendar,    // company record and settings in memory
  kReapplyLines,     // lines placed again, documents' periods
  kCloseAccounts,    // income and expense accounts closed
  kClosingEntry,     // the caller's entry into the earnings accounts
};

struct FiscalYearChange {
  std::int16_t year = 0;
  std::int16_t lastMonth = 12;
  std::int16_t periods = 12;  // 12, or 13 with a year-end adjustment period
  // Told before each step; a step is not run once the failure flag is set.
  void (*beforeStep)(FiscalYearStep step) = nullptr;
  // Posts the closing entry of the accounts closed (inside the update).
  void (*postClosingEntry)() = nullptr;
};

// Adds a sale's or purchase's amounts to its card and item history at the
// year and period it now falls in, as its recording would have (inside the
// update; a failure sets the failure flag).
using DocumentHistoryHook = void (*)(std::int32_t documentId);
void SetDocumentHistoryHook(DocumentHistoryHook hook);

// Whether the new year's last day lies within 13 periods of the end of the
// year after the current one.
bool IsNewFiscalYearInReach(std::int16_t newYear, std::int16_t newLastMonth);
// False, with the failure flag set and nothing changed, for a year out of
// reach, a month outside 1 to 12 or periods other than 12 and 13; false
// when the update could not start or was aborted. Inside an outer update
// that aborts later, the caller reads the settings back
// (ReloadCompanySettings).
bool ChangeFiscalYear(const FiscalYearChange& change);
