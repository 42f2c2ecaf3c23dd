// The purge windows: File > Purge opens the one of the current command
// centre, a small assistant that erases the old records of one area, laid
// out by its window resource (one layout for the seven kinds). Each
// holds the file in single-user mode while it is open; its pages are an
// introduction with Back Up, the cut-off (a month and how many fiscal years
// back) with the area's options, and the list of accounts, cards or items
// whose old records go, all marked at first. Purge then removes, in one
// update, every record of the area that lies before the cut-off and that
// the purge rules allow. Cancel or closing the window changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "setup/journal_purge.h"
#include "setup/selection_list.h"
#include "win/window.h"

// The kinds and the area each purges.
constexpr std::int32_t kPurgeJournalKind = 77;     // journal transactions (Accounts)
constexpr std::int32_t kPurgeSalesKind = 78;       // closed sales (Sales)
constexpr std::int32_t kPurgePurchasesKind = 79;   // closed purchases (Purchases)
constexpr std::int32_t kPurgeContactLogKind = 80;  // contact log entries (Card File)
constexpr std::int32_t kPurgeSlipsKind = 159;      // activity slips (Time Billing)
constexpr std::int32_t kPurgeTimesheetsKind = 235; // timesheets (Payroll)
constexpr std::int32_t kPurgeItemAuditKind = 239;  // item audit entries (Inventory)
constexpr std::int32_t kPurgeKinds[] = {kPurgeJournalKind, kPurgeSalesKind,      kPurgePurchasesKind, kPurgeContactLogKind,
                                        kPurgeSlipsKind,   kPurgeTimesheetsKind, kPurgeItemAuditKind};

// Controls and fields of the layout.
constexpr int kPurgeCancel = 2;
constexpr int kPurgeRun = 3;
constexpr int kPurgeProtect4 = 4;         // journal: open deposit lines stay
constexpr int kPurgeProtect3 = 5;         // journal: open clearing payments stay
constexpr int kPurgeProtectPayroll = 6;   // journal: unpaid payroll liabilities stay
constexpr int kPurgeKeepRecontact = 7;    // contact log
constexpr int kPurgeMark = 8;
constexpr int kPurgeList = 9;             // the marked list
constexpr int kPurgeBackUp = 10;
constexpr int kPurgeSelectAll = 11;
constexpr int kPurgeKeepLines = 12;       // document option 0 (sales, purchases)
constexpr int kPurgeRemoveWhole = 13;     // document option 1
constexpr int kPurgeKeepPayroll = 14;     // journal
constexpr int kPurgeNext = 20;
constexpr int kPurgeIdentifiers = 402;    // field typed in place
// Pop-up fields (each with its text and arrow at the next two ids).
constexpr int kPurgeMonth = 430;
constexpr int kPurgeYearsBack = 440;
constexpr int kPurgeCardType = 450;
constexpr int kPurgeCardChoice = 460;
// The list's first cell: a mark cell and a name cell a row.
constexpr std::int32_t kPurgeFirstCell = 4001;

// The kind of purge window of a command centre (its index); 0 for a centre
// with nothing to purge (Banking among them).
std::int32_t PurgeKindOfCentre(std::int32_t centre);

// Back Up in a purge window, the new-year assistant or the integrity
// check: the backup command
// closes the window first and opens it again afterwards at its first page.
void AskToReopenAfterBackUp(std::int32_t kind);
// The kind to open again after the backup (0 for none), forgotten once
// taken; its window is closed.
std::int32_t TakeBackUpReopenKind();

void OpenPurgeWindow(std::int32_t kind);
// The open procedure of a purge kind (its parameter unused).
using PurgeOpenProc = void (*)(std::int32_t);
PurgeOpenProc PurgeWindowOpener(std::int32_t kind);
void ClosePurgeWindow();
win::HWND PurgeWindowHandle();
std::int32_t PurgeWindowKind();
int PurgeWindowPage();
// The cut-off the window's choices give.
PurgeCutoff PurgeWindowCutoff();
// The choice (from 0) of a pop-up field, and choosing one as a click on
// the pop-up does.
int PurgeWindowChoice(int popup);
int PurgeWindowChoiceCount(int popup);
void ChoosePurgeOption(int popup, int choice);
// The identifiers as typed.
void TypePurgeIdentifiers(const char* text);
// The rows of the marked list, and selecting one as a click on it does.
const std::vector<SelectionRow>& PurgeWindowRows();
void SelectPurgeRow(int row);
