// The string list of the international settings and the number texts: the
// profile section and key names, the default values, the date-format
// patterns, the minus sign and negative template, the number suffix.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kSettingsStringList = 5203;

// Item n of the list (empty when missing).
sys::CString SettingsListText(std::int16_t item);
// The item read as a whole number.
std::int32_t SettingsListNumber(std::int16_t item);

// Where the texts come from: the resource files unless a caller (a test)
// puts its own source in; null restores the resource files.
using SettingsListProc = sys::CString (*)(std::int16_t item);
extern SettingsListProc SettingsListSource;
