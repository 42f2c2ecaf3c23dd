// The files handed to an accountant's own ledger program, each in its fixed
// layout: the account-balance file (export kind 41: a "C1" company line,
// "CA" account lines and, with the period-records option, "JE" journal
// detail), the tilde-separated file (kind 43: a "CDS1~" header, "AC"
// account lines and "TR" journal lines), the eight-field journal file
// (kind 44) and the quoted journal file (kind 46, each transaction closed
// by a "9999" line). The lines go out through the export file writer.
//
// Design notes
// - The layouts are other programs' input: fields, widths, separators and
//   quoting are exactly as those programs read them, never guarded against
//   formulas.
// - Amounts are debit-positive; a credit line carries a "-" (or "C" in the
//   quoted journal file). Amount texts drop trailing zeros and a bare point
//   (1500.00 is 1500), except the quoted file's, which keeps two decimals.
// - A record that cannot be read writes nothing; the writers say so, so
//   that the run can count it.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

constexpr std::int32_t kAccountBalanceFileKind = 41;
constexpr std::int32_t kTildeFileKind = 43;
constexpr std::int32_t kEightFieldJournalKind = 44;
constexpr std::int32_t kQuotedJournalKind = 46;

bool IsAccountantExportKind(std::int32_t kind);

// Day and month with two digits, the year whole or its last two digits,
// day first or year first, joined by "/" or directly.
std::string FormatExportDate(DayNumber day, bool separators, bool twoDigitYear, bool yearFirst);
// The year's last two digits, the month and the day, two digits each.
std::string FormatDateYYMMDD(DayNumber day);
// The fiscal period (1 to 13) of an export month (0 January to 11
// December, 12 the year-end adjustment period) in a fiscal year ending in
// lastMonth (1 to 12).
std::int16_t ExportPeriodFromMonth(std::int32_t month, std::int32_t lastMonth);
// The export month the account-balance file takes unless chosen: the
// year-end period in a 13-period year, else the current calendar month.
std::int32_t DefaultExportMonth();

// The header lines: the account-balance file's company line and the
// tilde-separated file's first line with the date range (a date not given
// is the current fiscal year's first or last day).
void WriteAccountBalanceCompanyLine();
void WriteTildeHeaderLine(DayNumber start, DayNumber end);

// The record writers; false when the record could not be read.
bool WriteAccountantExportAccounts(std::int32_t account);
bool WriteAccountantExportJournal(std::int32_t account);
bool WriteTildeAccountLine(std::int32_t account);
// A "TR" line (kind 43) or an eight-field journal line (kind 44).
bool WriteAccountantJournalLine(std::int32_t kind, std::int32_t line);
bool WriteQuotedJournalLine(std::int32_t line);
