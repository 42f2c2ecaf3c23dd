// Reading the settings' string list.
#include "core/settings_list.h"

#include <cstdlib>

#include "core/string_lists.h"

SettingsListProc SettingsListSource = nullptr;

sys::CString SettingsListText(std::int16_t item) {
  if (SettingsListSource) return SettingsListSource(item);
  return GetIndString(kSettingsStringList, item);
}

std::int32_t SettingsListNumber(std::int16_t item) {
  return static_cast<std::int32_t>(std::strtol(SettingsListText(item).c_str(), nullptr, 10));
}
