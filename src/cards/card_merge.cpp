// The mail merge of one card (card_merge.h).
#include "cards/card_merge.h"

#include "objects/report_print_order.h"
#include "objects/user_restrictions.h"
#include "services/merge_driver.h"
#include "windows/focus_navigation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

bool CardMerge_Available() {
  MergeDriver driver;
  return !MergingTargetIds(driver).empty();
}

bool CardMerge_Start(std::int32_t card, std::int32_t window) {
  if (CheckFeatureRestricted(kMailMergeFeature, true)) return false;
  if (card <= 0 || !IsValidWindowNumber(window) || !CardMerge_Available()) return false;
  // The asking window waits on its default button, no field in edit, for
  // the template to be handed back; moved while the window is still in
  // front, the keyboard comes back to that button when the list closes.
  FocusChildWindow(AppWindows[window].defaultButton, 1, window);
  return OpenMergeTemplateChooser(AppWindows[window].kind);
}

bool CardMerge_Run(std::int32_t card, std::int32_t templateNumber) { return RunCardMerge({card}, templateNumber, 1); }
