// The report print orders of the windows (report_print_order.h).
#include "objects/report_print_order.h"

namespace {

ReportPrintRunner gRunner = nullptr;
MergeTemplateChooser gChooser = nullptr;

}  // namespace

void SetReportPrintRunner(ReportPrintRunner runner) { gRunner = runner; }

bool RunReportPrintOrder(const ReportPrintOrder& order) { return gRunner != nullptr && gRunner(order); }

void SetMergeTemplateChooser(MergeTemplateChooser chooser) { gChooser = chooser; }

bool OpenMergeTemplateChooser(std::int32_t askingKind) { return gChooser != nullptr && gChooser(askingKind); }
