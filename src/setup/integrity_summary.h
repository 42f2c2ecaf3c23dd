// The printed summary of the integrity check: a row for each fact of the
// company file (the facts the window's first page shows too), for each
// reconciled account with its last reconciled date, and for each check
// with its result. The rows are kept until the next print; record list 455
// holds the row numbers the report prints (the third fact never, the
// payroll rows only with payroll, the job checks only with jobs kept), and
// report fields 27179 to 27183 give a row's label, value, section, the
// section's title and whether it is a fact of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kIntegrityRowsList = 455;
constexpr std::int32_t kIntegrityReport = 225;
constexpr std::int16_t kIntegrityPrintAlert = 1851;

// Sections of the rows.
constexpr std::int32_t kSummaryFileSection = 0, kSummaryAccountSection = 1;
constexpr std::int32_t kSummaryBalancesSection = 2, kSummaryTaxSection = 3;

struct IntegrityReportRow {
  std::int32_t number = 0;  // from 1, in order
  std::int32_t section = 0;
  std::string label;  // at most 50 characters
  std::string value;  // at most 255 characters
};

// The fact of row 0 to 9 of the company file, as page 0 of the window
// shows it (row 2 has none).
std::string IntegrityFileFact(int row);
// The reconciled accounts, as record list 12 gives them.
std::vector<std::int32_t> IntegrityReconciledAccounts();

// Builds the rows afresh: ten facts, an account each, twelve checks.
void IntegrityCheck_BuildSummaryRows();
const std::vector<IntegrityReportRow>& IntegritySummaryRows();
// Whether row i (from 0) prints.
bool IntegritySummaryRowPrints(std::size_t i);
// Asks whether to print (alert 1851); builds the rows and prints report 225
// over the range; the window closes either way. False when cancelled or
// refused.
bool IntegrityCheck_PrintSummary();
// The reports area prints: it requests report 225 over record list 455
// with the range and sends it to the printer, when the report fits; true
// when it went.
using IntegritySummaryPrinter = bool (*)(DayNumber from, DayNumber to);
void SetIntegritySummaryPrinter(IntegritySummaryPrinter installed);

// Enters the report fields of the rows and the case of record list 455
// (after the field dictionary is built).
void RegisterIntegritySummaryFields();
