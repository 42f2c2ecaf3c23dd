#include "data/preferences.h"

#include <map>

namespace {

std::map<std::int16_t, std::int32_t> preferenceValues;

}  // namespace

std::int32_t GetPreferenceValue(std::int16_t number) {
  auto it = preferenceValues.find(number);
  return it == preferenceValues.end() ? 0 : it->second;
}

void SetPreferenceValue(std::int16_t number, std::int32_t value) { preferenceValues[number] = value; }
