// What the account analyses print: the statement the catalogue holds for
// the view's figures, over the whole fiscal periods the window shows, in
// the year it shows and to its level.
#pragma once

#include <cstdint>

#include "objects/report_print_order.h"

// An order for the report over fiscal periods first to last (period 13
// counts as 12) of this year (yearsBack 0) or last year (1): from the first
// period's first day to the last one's last day, with the as-of date on
// that last day, listing accounts down to level.
ReportPrintOrder AnalysisPrint_PeriodsOrder(std::int32_t reportId, std::int32_t listNumber, std::int32_t first,
                                            std::int32_t last, std::int32_t yearsBack, std::int32_t level);
