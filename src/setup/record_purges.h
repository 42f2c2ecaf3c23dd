// Purging old records other than journal transactions: closed sales and
// purchases, activity slips, timesheet slips, audit-trail entries, contact
// log entries and item audit entries, each only before a cut-off and only
// when nothing still needs it. Balances stay as they are: a purged document
// takes its lines without undoing their effects, and its journal lines stay
// (detached from it when the whole document goes). Every routine runs
// inside the caller's update; a failure raises the failure flag, which the
// caller's update turns into an abort.
//
// The counts of records examined and removed are shown in the progress
// window while a purge runs.
#pragma once

#include <cstdint>
#include <vector>

#include "setup/journal_purge.h"

// The texts of the purges: progress headings and labels.
constexpr std::int16_t kPurgeTexts = 20041;
constexpr std::int16_t kPurgeExaminedLabel = 2;
constexpr std::int16_t kPurgeRemovedLabel = 3;
constexpr std::int16_t kPurgeTimesheetsHeading = 4;
constexpr std::int16_t kPurgeSalesHeading = 6;  // + side
constexpr std::int16_t kPurgeJournalHeading = 19;
constexpr std::int16_t kPurgeContactLogHeading = 20;
constexpr std::int16_t kPurgeSlipsHeading = 21;
constexpr std::int16_t kPurgeAllSlipsHeading = 22;
constexpr std::int16_t kPurgeAuditHeading = 26;
constexpr std::int16_t kPurgeAllTimesheetsHeading = 28;
constexpr std::int16_t kPurgeItemAuditHeading = 29;

// Document options: keep the emptied header, or remove the whole document.
constexpr int kKeepDocumentHeader = 0;
constexpr int kRemoveWholeDocument = 1;

struct PurgeCounts {
  std::int32_t examined = 0;
  std::int32_t removed = 0;
};
extern PurgeCounts PurgeProgressCounts;

// A new heading (an item of the purge texts) with both counts at 0.
void PurgeProgress_SetHeading(std::int16_t item);
void PurgeProgress_Count(std::int32_t examined, std::int32_t removed);

// What the sales and purchases area does for a purged document: take its
// lines away without undoing their effects, and delete the emptied document
// record with its own dependants. Installed at start-up.
struct DocumentPurgeHooks {
  void (*removeLines)(std::int32_t document) = nullptr;
  void (*deleteDocument)(std::int32_t document) = nullptr;
};
void SetDocumentPurgeHooks(const DocumentPurgeHooks& hooks);

// The window cut-off: month choice n (0-11, 12 for period 13) and k years
// back from the current fiscal year.
PurgeCutoff PurgeCutoffFor(std::int32_t monthChoice, std::int32_t yearsBack);

// Side 0 sales, 1 purchases. True when the document was purged.
bool PurgeClosedDocument(int side, std::int32_t document, const PurgeCutoff& cutoff, int option);
// Every document of the cards with any of the statuses, in id order: the
// documents of neighbouring ids share their records' and index rows' pages,
// so each page is read and changed once rather than once for every card.
void PurgeCardsDocuments(int side, const std::vector<std::int32_t>& cards, const std::vector<std::int16_t>& statuses,
                         const PurgeCutoff& cutoff, int option);
// The closed statuses of the side: 4 for sales, 4 and 5 for purchases.
std::vector<std::int16_t> ClosedStatuses(int side);
// Every closed sale (status 4) and closed purchase (4 and 5), whole.
void PurgeAllClosedDocuments(const PurgeCutoff& cutoff);

// A slip billed on an invoice stays; true when it was removed.
bool PurgeActivitySlip(std::int32_t slip);
bool PurgeTimesheetSlip(std::int32_t slip);
// The activity slips of a card (both slip kinds) before the cut-off.
void PurgeCardSlips(std::int32_t card, const PurgeCutoff& cutoff, bool timesheets);
// Every activity (or timesheet) slip before the cut-off.
void PurgeAllSlips(const PurgeCutoff& cutoff, bool timesheets);

// Audit-trail entries before the cut-off: all but event 221 (which 1), or
// event 221 only (which 0).
void PurgeAuditLog(const PurgeCutoff& cutoff, int which);
// The contact log entries of a card before the cut-off, keeping those with
// a recontact date when asked.
void PurgeContactLog(std::int32_t card, const PurgeCutoff& cutoff, bool keepRecontact);
// The audit entries of an item before the cut-off.
void PurgeItemAudit(std::int32_t item, const PurgeCutoff& cutoff);
