// The preference check dialog; see preference_check_dialog.h.
#include "objects/preference_check_dialog.h"

#include "data/preferences.h"
#include "data/updates.h"

namespace {
constexpr std::int16_t kPreferenceCheckItem = 3;
}

PreferenceCheckDialog::PreferenceCheckDialog(std::int32_t dialogId, std::int16_t preference)
    : ItemTableDialog(dialogId), preference_(preference) {
  defaultButton_ = 1;
  OpenAndShow();
  AddItem(kPreferenceCheckItem, -1, GetPreferenceFlag(preference_) != 0 ? 1 : 0);
  ModalLoop();
}

void PreferenceCheckDialog::ItemHit(std::int16_t item) {
  result_ = item == 1 || item == 2 ? item : 0;
  if (item != kPreferenceCheckItem) return;
  std::int32_t value = GetValue(kPreferenceCheckItem) != 0 ? 0 : 1;
  SetValue(kPreferenceCheckItem, value);
  if (!BeginUpdate()) return;
  SetPreferenceFlag(preference_, value);
  EndUpdate();
}

