// The mail merge of one card (card_merge.h).
#include "cards/card_merge.h"

#include "objects/report_print_order.h"
#include "objects/user_restrictions.h"
#include "services/merge_driver.h"

bool CardMerge_Available() {
  MergeDriver driver;
  return !MergingTargetIds(driver).empty();
}

bool CardMerge_Start(std::int32_t card, std::int32_t askingKind) {
  if (CheckFeatureRestricted(kMailMergeFeature, true)) return false;
  if (card <= 0 || !CardMerge_Available()) return false;
  return OpenMergeTemplateChooser(askingKind);
}

bool CardMerge_Run(std::int32_t card, std::int32_t templateNumber) { return RunCardMerge({card}, templateNumber, 1); }
