// The report contexts for the customise window's tests, whose window
// headers cannot meet the report format's.
#pragma once

#include <cstdint>

#include "reports/fields/report_request.h"

// The request context i holds; a cleared one when it is empty.
ReportRequest ContextRequest(std::int32_t i);
void DisposeContexts();
