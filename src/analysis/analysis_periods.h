// The periods and view an analysis window shows, shared with the analysis
// period dialog (kind 47): the analysis window stores what it shows in the
// committed copy, the dialog edits a working copy and writes it back on OK.
//
// The dialog's period boxes lie in two rows: fields 1 to 13 for a year of
// 13 periods, fields 21 to 32 for 12. A box's period is its field id
// modulo 20.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "gfx/gdi.h"
#include "sys/cstring.h"

constexpr std::int32_t kAnalysisPeriodsKind = 47;
constexpr std::int32_t kBalanceSheetAnalysisKind = 48;
constexpr std::int32_t kProfitLossAnalysisKind = 49;
constexpr std::int32_t kSalesAnalysisKind = 50;
constexpr std::int32_t kInventoryAnalysisKind = 51;

struct AnalysisPeriods {
  std::int32_t start = 1;
  std::int32_t end = 1;
  // The analysis's view; for the inventory analysis a flag.
  std::int32_t view = 0;
  // The sales analysis's rows: items, or one of two kinds of card.
  std::int32_t rows = 0;
  bool operator==(const AnalysisPeriods&) const = default;
};

struct AnalysisPeriodSelectionRecord {
  std::int32_t kind = kBalanceSheetAnalysisKind;
  AnalysisPeriods committed;
  AnalysisPeriods working;
};

extern AnalysisPeriodSelectionRecord AnalysisPeriodSelection;

// 0 for the balance sheet and profit and loss analyses, 1 for sales, 2 for
// inventory.
std::int32_t AnalysisPeriodGroup(std::int32_t kind);
// The boxes the dialog offers the kind: 13, 12 or none.
std::int32_t AnalysisPeriodBoxCount(std::int32_t kind, std::int32_t periodCount);
// The calendar month (1-12) of the box at position 0-11 of a row.
std::int32_t AnalysisPeriodMonth(std::int32_t lastFiscalMonth, std::int32_t position);
// A view the rows do not offer falls back to 0: items offer views 0-3,
// cards 0-2.
void AnalysisPeriods_FitView(AnalysisPeriods* periods, std::int32_t group);

// An analysis heading's month for a period 1-13: the item of the month
// names list (1-12 for the calendar month, 13 for period 13), and the
// calendar year that month falls in when the fiscal year numbered
// fiscalYear ends in month lastFiscalMonth.
std::int32_t AnalysisPeriodMonthItem(std::int32_t lastFiscalMonth, std::int32_t period);
std::int32_t AnalysisPeriodCalendarYear(std::int32_t lastFiscalMonth, std::int32_t fiscalYear, std::int32_t period);
// An analysis heading: the first period's month name, `join` and the last
// one's when they differ, and with a year `yearJoin` and the calendar year
// the last period falls in, in the fiscal year yearsBack before the
// current one.
sys::CString AnalysisPeriodsHeading(std::int32_t first, std::int32_t last, bool withYear, std::int32_t yearsBack,
                                    const sys::CString& join, const sys::CString& yearJoin);
// The period an analysis starts on: the day's period in the current year,
// 1 for a day before that year and the last period for one after it.
std::int32_t AnalysisPeriodOfDay(DayNumber day);

// A row of period boxes as laid out in the dialog.
struct AnalysisPeriodRow {
  gdi::RECT bounds{};     // from the first box's left edge to the last's right
  std::int32_t boxWidth;  // the distance between neighbouring boxes' left edges
  std::int32_t lastPeriod;
};

// The period under the mouse while a click on period `clicked` is dragged,
// -1 when the mouse is above or below the row. With no box width the
// clicked period is kept.
std::int32_t AnalysisPeriodAt(const AnalysisPeriodRow& row, gdi::POINT mouse, std::int32_t clicked);
