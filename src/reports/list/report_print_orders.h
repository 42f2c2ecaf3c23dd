// The report engine's side of the windows' print orders
// (objects/report_print_order.h): the report requested, its request filled
// from the order, and the report printing window (or, for an order to a
// file, the export window) opened once a report too wide for the paper is
// accepted; refused, the report list opens at the report instead.
#pragma once

#include "objects/report_print_order.h"

// Runs the order; false when the report is not in the catalogue, its
// format was refused, it was too wide and not accepted, or the export
// format dialog it asked was cancelled.
bool PrintReportForOrder(const ReportPrintOrder& order);
