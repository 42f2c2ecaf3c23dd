// The report print orders of the windows (report_print_order.h).
#include "objects/report_print_order.h"

namespace {

ReportPrintRunner gRunner = nullptr;

}  // namespace

void SetReportPrintRunner(ReportPrintRunner runner) { gRunner = runner; }

bool RunReportPrintOrder(const ReportPrintOrder& order) { return gRunner != nullptr && gRunner(order); }
