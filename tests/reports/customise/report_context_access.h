// The report contexts for the customise window's tests, whose window
// headers cannot meet the report format's.
#pragma once

#include <cstdint>

#include <vector>

#include "reports/engine/report_columns.h"
#include "reports/fields/report_request.h"

// The request context i holds; a cleared one when it is empty.
ReportRequest ContextRequest(std::int32_t i);
void DisposeContexts();
// The column table context i holds; an empty one when it is empty.
ReportColumnTable ContextColumnsOf(std::int32_t i);
// Every account's id in account-number order.
std::vector<std::int32_t> AccountIdsByNumber();
