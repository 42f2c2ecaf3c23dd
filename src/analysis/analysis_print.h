// What the analyses print: the report the catalogue holds for the view's
// figures, over the whole fiscal periods the window shows, in the year it
// shows and, for the accounts, to its level.
#pragma once

#include <cstdint>

#include "objects/report_print_order.h"

// An order for the report (its number, catalogue group and sub-key, and
// record list) over fiscal periods first to last (period 13 counts as 12)
// of this year (yearsBack 0) or last year (1): from the first period's
// first day to the last one's last day, with the as-of date on that last
// day, listing accounts down to level (0: the report's own).
struct AnalysisReport {
  std::int32_t reportId = 0;
  std::int32_t group = 0;
  std::int32_t subKey = 0;
  std::int32_t listNumber = 0;
};
ReportPrintOrder AnalysisPrint_PeriodsOrder(const AnalysisReport& report, std::int32_t first, std::int32_t last,
                                            std::int32_t yearsBack, std::int32_t level);
