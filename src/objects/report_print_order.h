// A window's Print asks the report engine for a report through an order:
// the report (its number, catalogue group and sub-key, and its record
// list) with the options the window knows, and where it goes: the printer,
// or a file that the export window asks for. The areas that print lie below
// the report engine, which installs the runner at start-up: it requests
// the report, fills the request from the order and, once a report too wide
// for the paper is accepted, opens the report printing window; a report
// that is refused as too wide opens the report list at that report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int32_t kReportOrderToPrinter = 1;
constexpr std::int32_t kReportOrderToWordProcessor = 7;

struct ReportPrintOrder {
  std::int32_t reportId = 0;
  std::int32_t group = 0;
  std::int32_t subKey = 0;
  std::int32_t listNumber = 0;
  // The kind of record the list searches by, for the lists that read it.
  std::int32_t listSubKey = 0;
  // The request's report mode and second choice (the choices of the
  // report's customise pop-ups), and its side (-1 leaves it).
  std::int32_t reportMode = 0;
  std::int32_t yearChoice = 0;
  std::int32_t side = -1;
  // A record put into a filter slot (none for a slot of -1 or a record
  // of 0), or the records a window lists (none when empty).
  std::int32_t filterSlot = -1;
  std::int32_t filterRecord = 0;
  std::vector<std::int32_t> filterRecords;
  // A second record in a second slot (none for a slot of -1 or a record of
  // 0).
  std::int32_t secondSlot = -1;
  std::int32_t secondRecord = 0;
  // The report's dates, with the months they fall in, when set; each is a
  // year-end adjustment date when asked.
  bool datesSet = false;
  DayNumber fromDate = 0;
  DayNumber toDate = 0;
  bool fromYearEnd = false;
  bool toYearEnd = false;
  // The fiscal year the report reads (0 last year, 1 this year, 2 next
  // year; -1 leaves the report's choice).
  std::int32_t fiscalYear = -1;
  // The as-of date, when set.
  bool asOfSet = false;
  DayNumber asOfDate = 0;
  // A day the report's dates, as set, are widened to take in (0: none).
  DayNumber includeDay = 0;
  // Whether rows without an amount print (-1 leaves the report's choice).
  std::int32_t includeZeroRows = -1;
  // The deepest account level listed (-1 leaves the report's choice).
  std::int32_t accountLevel = -1;
  // The report's comparison variant (-1 leaves the report's), and whether
  // its budgets are this year's rather than the report's choice.
  std::int32_t variant = -1;
  bool thisYearBudgets = false;
  // The cost the report's items are valued at: 0 average cost, 1 last
  // purchase cost (-1 leaves the report's choice).
  std::int32_t costChoice = -1;
  // Whether the lines' clearing is read as marked now rather than as
  // reconciled by the as-of date.
  bool statementOnly = false;
  // The range of reference numbers (empty: no bound).
  std::string referenceFrom;
  std::string referenceTo;
  // The lines' memo text and amount range (empty and 0 to 0: any).
  std::string memo;
  double amountFrom = 0;
  double amountTo = 0;
  // The request's destination: 1 the printer; any other is exported to a
  // file in the form of that destination.
  std::int32_t destination = kReportOrderToPrinter;
  // The user picks the file's form first in the export format dialog, the
  // first form checked and PDF not offered; a cancel runs nothing.
  bool askDestination = false;
  // For the word processor: the merge template the user chose, its number
  // in the merge template list (0: none).
  std::int32_t mergeTemplate = 0;
  // The number of records the word processor is told it merges (0: the
  // report's body lines as written).
  std::int32_t mergeRecordCount = 0;
};

// The hidden report a card merge runs: the cards handed in filter slot 0
// of the report cards list (342), in their order, each once. The To Do
// List's receivables and the forms batch's card merge run it.
constexpr std::int32_t kCardMergeReport = 250;
ReportPrintOrder CardMergeOrder(const std::vector<std::int32_t>& cards);
// Merges the cards' report into the word processor with the template
// chosen (its number in the merge template list), telling it the number of
// records the caller merges; false with no card or when the report did not
// run.
bool RunCardMerge(const std::vector<std::int32_t>& cards, std::int32_t templateNumber, std::int32_t recordCount);

using ReportPrintRunner = bool (*)(const ReportPrintOrder& order);
void SetReportPrintRunner(ReportPrintRunner runner);
// Runs the order through the installed runner; false when there is none or
// the report did not start printing.
bool RunReportPrintOrder(const ReportPrintOrder& order);

// The merge's document is chosen in the report engine's list of merge
// templates, opened for the asking window kind, which is handed the number
// of the template chosen; the engine installs the chooser at start-up.
// False when there is none or the list could not open.
using MergeTemplateChooser = bool (*)(std::int32_t askingKind);
void SetMergeTemplateChooser(MergeTemplateChooser chooser);
bool OpenMergeTemplateChooser(std::int32_t askingKind);
