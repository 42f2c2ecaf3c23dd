// The record list of the receivables and payables reconciliation: when the
// open sales (or purchases, for side 1) at the report's from date do not add
// up to the balance of the receivables (payables) control account at that
// date, list 444 holds the account's journal lines up to that date that no
// sale (purchase) explains: lines of other transactions, and card lines
// whose document is of the other side. A difference with no such line
// leaves the single entry -1; agreeing books leave the list empty.
//
// List 445 does the same for each inventory asset account against the
// value of its items at the from date: its lines that carry no item and the
// lines of its first item that post to another account, or, with no such
// line, the account's negated id; sorted by item field (second choice 1: by
// name).
//
// List 461 does the same for each payroll category's liability account
// (categories on their account index, an account once however many share
// it) against the unpaid payroll liabilities posted to it by the from date:
// its lines that carry no payroll category and are not a pay run's, or,
// with no such line, the account's negated id; sorted by item field 25205.
#pragma once

#include <cstdint>

constexpr std::int16_t kControlAccountExceptionsList = 444;
constexpr std::int16_t kItemAccountExceptionsList = 445;
constexpr std::int16_t kPayrollAccountExceptionsList = 461;
// The linked-account roles of the receivables and payables accounts.
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;

// Installs the builder of the list above.
void RegisterReportReconciliationLists();
