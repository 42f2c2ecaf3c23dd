// The pieces of the exit and file commands that work on the windows: the
// offer to print the entries made since the company file was opened,
// before Exit, Open or New closes it, and the ledger-transfer reminder
// asked when the accounts window is deactivated.
//
// The offer is made only when entries were recorded this session and
// preference 748 is on; its check box turns the preference off for later
// sessions. Choosing Print stops the command (the failure flag is set), so
// that the user sees the report first.
#pragma once

#include <cstdint>

constexpr std::int32_t kSessionReportNewYear = 1;
constexpr std::int32_t kSessionReportPurge = 2;
constexpr std::int32_t kSessionReportExit = 3;
constexpr std::int32_t kSessionReportOpen = 4;
constexpr std::int32_t kSessionReportNew = 5;

// Reason 1 a new year, 2 a purge, 3 Exit, 4 Open, 5 New; 0 makes no offer. Sets the failure flag
// when the command must not go on.
void OfferSessionReport(std::int32_t reason);
// True when the report of the session's entries was handed to printing.
bool PrintSessionReport();

// True once per program run, when the ledger transfer link is on and the
// chart has changed since it was last sent: the ledger-transfer window
// (kind 119) is then due.
bool LedgerTransferReminderCheck();
// Forgets that the reminder was given (a new program run, for the tests).
void ResetLedgerTransferReminder();
