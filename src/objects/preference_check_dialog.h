// A question with a check box bound to a company preference flag: it ends
// on items 1 and 2, and its item 3 shows the flag and changes it at once, in
// an update of its own (only the box changes when no update can begin).
#pragma once

#include <cstdint>

#include "windows/dialog_classes.h"

class PreferenceCheckDialog : public ItemTableDialog {
 public:
  PreferenceCheckDialog(std::int32_t dialogId, std::int16_t preference);
  void ItemHit(std::int16_t item) override;

 private:
  std::int16_t preference_;
};

