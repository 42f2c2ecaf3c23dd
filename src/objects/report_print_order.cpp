// The report print orders of the windows (report_print_order.h).
#include "objects/report_print_order.h"

#include <algorithm>

namespace {

// Holds two callbacks, one that runs report orders and one that opens the merge template list, so
// callers can ask for either without knowing who does it. Until a callback is set, the matching
// call returns false.
ReportPrintRunner gRunner = nullptr;
MergeTemplateChooser gChooser = nullptr;

}  // namespace

ReportPrintOrder CardMergeOrder(const std::vector<std::int32_t>& cards) {
  constexpr std::int32_t kHiddenReports = -1;
  constexpr std::int32_t kReportCardsList = 342;
  ReportPrintOrder order;
  order.reportId = kCardMergeReport;
  order.group = kHiddenReports;
  order.listNumber = kReportCardsList;
  order.filterSlot = 0;
  for (const std::int32_t card : cards) {
    // Drops zeros and repeats and keeps the order of first appearance: 7, 0, 3, 7 becomes 7, 3.
    if (card != 0 && std::find(order.filterRecords.begin(), order.filterRecords.end(), card) == order.filterRecords.end())
      order.filterRecords.push_back(card);
  }
  return order;
}

bool RunCardMerge(const std::vector<std::int32_t>& cards, std::int32_t templateNumber, std::int32_t recordCount) {
  ReportPrintOrder order = CardMergeOrder(cards);
  order.destination = kReportOrderToWordProcessor;
  order.mergeTemplate = templateNumber;
  order.mergeRecordCount = recordCount;
  // A list with no usable card is refused before the runner is reached. The record count is the
  // caller's own and is not checked against the cards.
  return !order.filterRecords.empty() && RunReportPrintOrder(order);
}

void SetReportPrintRunner(ReportPrintRunner runner) { gRunner = runner; }

bool RunReportPrintOrder(const ReportPrintOrder& order) { return gRunner != nullptr && gRunner(order); }

void SetMergeTemplateChooser(MergeTemplateChooser chooser) { gChooser = chooser; }

bool OpenMergeTemplateChooser(std::int32_t askingKind) { return gChooser != nullptr && gChooser(askingKind); }
