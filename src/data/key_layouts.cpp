#include "data/key_layouts.h"

const KeyLayout* FindKeyLayout(std::int16_t recordType, std::int16_t index) {
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    if (kKeyLayouts[i].recordType == recordType && kKeyLayouts[i].index == index) return &kKeyLayouts[i];
  }
  return nullptr;
}
