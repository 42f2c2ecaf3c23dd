// The receivables and payables analysis's figures: the open sales (side 0)
// or purchases (side 1) aged as at a date into a current column and three
// older ones, from each document's date or its due date, by the company's
// periods of days or by calendar months; totals for all cards, for the
// documents of one card or for the journal lines of one document, and the
// column headings.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int32_t kAgingColumns = 4;

// The company's aging: by days with three period lengths, or by months
// (with fixed titles for the headings when fixedTitles).
struct AgingRules {
  bool byDays = true;
  bool fixedTitles = false;
  std::int32_t p1 = 30;
  std::int32_t p2 = 60;
  std::int32_t p3 = 90;
};
AgingRules AgingRules_OfCompany();

// Views: 0 all cards, 1 the documents of one card, 2 the journal lines of
// one document. Kept for the run; closing the window resets the view, the
// card and the document.
struct AgingSideState {
  DayNumber agingDate = 0;
  bool dueDateAging = false;
  bool listOption = false;
  std::int32_t view = 0;
  std::int32_t card = 0;
  std::int32_t document = 0;
};
AgingSideState& AgingSideNow(std::int32_t side);

// The column (1 current, 2 to 4 older) of a document whose aging starts
// on `start` (its date, or its due date with due-date aging).
std::int32_t AgingAnalysis_BucketOf(const AgingRules& rules, DayNumber start, DayNumber agingDate, bool dueDateAging);

// The total and the four columns.
struct AgingTotals {
  double total = 0;
  double column[kAgingColumns] = {};
};

// The days from the document's date to its due date under its terms; 0
// without terms.
std::int32_t AgingAnalysis_DaysToDue(std::int32_t documentId);
// The column the document falls in as at the state's date; 0 for a
// document that cannot be read.
std::int32_t AgingAnalysis_DocumentColumn(std::int32_t documentId, const AgingRules& rules, const AgingSideState& state);
// Adds the document's balance due (positive on both sides, in the local
// currency with convert) to the total and its column; a zero balance
// counts nothing.
void AgingAnalysis_AddDocument(AgingTotals* totals, std::int32_t documentId, const AgingRules& rules,
                               const AgingSideState& state, std::int32_t side, bool convert);

// The window's totals in the state's view.
AgingTotals AgingAnalysis_ComputeTotals(std::int32_t side, const AgingRules& rules, const AgingSideState& state);
// A row's figures: view 0 a card's open documents in the local currency,
// view 1 one document, view 2 a journal line of the chosen document in
// that document's column (negated when its side of the entry is not the
// side's); each to cents.
AgingTotals AgingAnalysis_RowFigures(std::int32_t side, std::int32_t rowId, const AgingRules& rules,
                                     const AgingSideState& state);

// The heading of column 1 to 4 from the side's texts (string list 1250 or
// 1350).
sys::CString AgingAnalysis_ColumnHeading(std::int32_t side, std::int32_t column, const AgingRules& rules,
                                         const AgingSideState& state);
