// The Start a New Fiscal Year assistant (window kind 76), laid out by its
// window resource: it holds the file
// in single-user mode from opening to closing and leads through its pages
// with Next: an introduction, the advice to back up first (with Back Up),
// the new fiscal year, its last month and its periods per year (checked
// when leaving the page), and the confirmation, whose Start runs the year
// then what the year change purges first: the open entries to keep, the
// audit trail, the years of history to keep and the accounts whose lines go
// only once reconciled; and the confirmation, whose Start runs the purges
// and the year change with their progress shown. Cancel or closing the
// window changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kNewFiscalYearKind = 76;
// Pages as the assistant numbers them; 3 to 6 are the purge pages.
constexpr int kNewYearIntroPage = 0;
constexpr int kNewYearBackUpPage = 1;
constexpr int kNewYearChoicePage = 2;
constexpr int kNewYearProtectPage = 3;
constexpr int kNewYearAuditPage = 4;
constexpr int kNewYearHistoryPage = 5;
constexpr int kNewYearAccountPage = 6;
constexpr int kNewYearConfirmPage = 7;
// Control ids.
constexpr int kNewYearCancel = 2;
constexpr int kNewYearStart = 3;
constexpr int kNewYearProtect4 = 4;
constexpr int kNewYearProtect3 = 5;
constexpr int kNewYearProtectPayroll = 6;
constexpr int kNewYearPurgeAudit = 7;
constexpr int kNewYearMark = 8;
constexpr int kNewYearSelectAll = 9;
constexpr int kNewYearBackUp = 10;
constexpr int kNewYearKeepHistory = 11;
constexpr int kNewYearKeepPayroll = 13;
constexpr int kNewYearHistoryYears = 460;      // pop-up
constexpr int kNewYearPayrollYears = 470;      // pop-up
constexpr int kNewYearAccountList = 505;       // list control
constexpr int kNewYearNext = 20;
constexpr int kNewYearYearField = 401;         // typed in place
constexpr int kNewYearCurrentYear = 402;
constexpr int kNewYearLastMonth = 440;         // pop-up
constexpr int kNewYearPeriods = 450;           // pop-up

// The kind's open procedure: brings an open assistant to the front, or
// enters single-user mode (the failure flag set when refused) and opens it
// at its first page with the defaults: the year after the current one,
// the current last month and periods.
void OpenNewFiscalYearWindow(std::int32_t unused);
void CloseNewFiscalYearWindow();
win::HWND NewFiscalYearWindowHandle();
int NewFiscalYearPage();
// The new year as typed, and typing it.
std::string NewFiscalYearTyped();
void TypeNewFiscalYear(const char* text);
// Whether some account holds amounts of a period 13: the periods per year
// then cannot change.
bool HasPeriod13History();
