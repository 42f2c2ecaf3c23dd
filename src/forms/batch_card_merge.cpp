// The card mail merge of the forms batch (batch_card_merge.h).
#include "forms/batch_card_merge.h"

#include "core/alerts.h"
#include "forms/batch_print_run.h"
#include "forms/batch_window.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/user_restrictions.h"
#include "services/merge_driver.h"

namespace {

std::vector<std::int32_t> MarkedInListOrder(const std::vector<std::int32_t>& marked) {
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  const std::vector<std::int32_t> listed =
      block == nullptr ? std::vector<std::int32_t>{}
                       : std::vector<std::int32_t>(block, block + RecordListCount(kFormsRecordsList));
  return BatchPrintList(listed, marked);
}

}  // namespace

bool CardMergeBatch_Start(const std::vector<std::int32_t>& marked) {
  const std::vector<std::int32_t> cards = MarkedInListOrder(marked);
  if (cards.empty()) {
    AlertFromStringList(kBatchMessageList, kNothingMarkedItem);
    return false;
  }
  if (CheckFeatureRestricted(kMailMergeFeature, true)) return false;
  MergeDriver driver;
  if (MergingTargetIds(driver).empty()) {
    ReportPrintOrder order = CardMergeOrder(cards);
    order.askDestination = true;
    RunReportPrintOrder(order);
    return false;
  }
  return OpenMergeTemplateChooser(kFormsBatchWindowKind);
}

bool CardMergeBatch_Merge(const std::vector<std::int32_t>& marked, std::int32_t templateNumber) {
  const std::vector<std::int32_t> cards = MarkedInListOrder(marked);
  return RunCardMerge(cards, templateNumber, static_cast<std::int32_t>(cards.size()));
}
