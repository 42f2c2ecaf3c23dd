// The request of the report being run (report_request.h).
#include "reports/fields/report_request.h"

ReportRequest CurrentReportRequest;
