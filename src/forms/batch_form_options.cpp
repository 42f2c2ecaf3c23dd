// The batch window's form options (batch_form_options.h).
#include "forms/batch_form_options.h"

#include "data/preferences.h"
#include "data/updates.h"

namespace {

constexpr std::uint32_t kChequeSourceBits = 7u << 12;
constexpr std::int16_t kSalesLayoutList = 545;
constexpr std::int16_t kEmailSalesLayoutList = 1729;
constexpr std::int16_t kPurchasesLayoutList = 528;

struct OptionPlace {
  int firstBit;
  int bitCount;
};

// Where the layout option of the group and mode sits in the options word.
OptionPlace LayoutPlace(const BatchSelection& s) {
  const bool email = s.mode == kBatchModeEmail;
  if (s.formGroup == kGroupSales) return email ? OptionPlace{20, 2} : OptionPlace{0, 4};
  return email ? OptionPlace{22, 2} : OptionPlace{4, 2};
}

bool HasLayoutOption(const BatchSelection& s) {
  return s.formGroup == kGroupSales || s.formGroup == kGroupPurchases;
}

struct KeptOption {
  std::int16_t number = 0;  // 0: the group keeps none
  std::int32_t value = 0;
};

KeptOption KeptOptionOfGroup(const BatchSelection& s) {
  switch (s.formGroup) {
    case kGroupSales: return {794, BatchLayoutOption(s)};
    case kGroupPurchases: return {795, BatchLayoutOption(s)};
    default: return {};
  }
}

}  // namespace

void LoadFormOptions(BatchSelection* selection) {
  std::uint32_t words[2] = {};
  GetMergedDisplayOptionWords(words);
  selection->options = (words[0] & ~kChequeSourceBits) | (selection->options & kChequeSourceBits);
}

void SaveBatchLayoutOption(const BatchSelection& selection) {
  const KeptOption kept = KeptOptionOfGroup(selection);
  const bool firstSet = selection.mode != kBatchModeEmail;
  if (kept.number == 0 || GetUserDisplayOption(kept.number, firstSet) == kept.value) return;
  if (BeginUpdate() == 0) return;
  SetUserDisplayOption(kept.number, kept.value, firstSet);
  EndUpdate();
}

std::int32_t BatchLayoutOption(const BatchSelection& selection) {
  if (!HasLayoutOption(selection)) return 0;
  const OptionPlace place = LayoutPlace(selection);
  return static_cast<std::int32_t>(OptionBits(selection.options, place.firstBit, place.bitCount));
}

void SetBatchLayoutOption(BatchSelection* selection, std::int32_t option) {
  if (!HasLayoutOption(*selection)) return;
  const OptionPlace place = LayoutPlace(*selection);
  const std::uint32_t mask = ((1u << place.bitCount) - 1u) << place.firstBit;
  selection->options = (selection->options & ~mask) | ((static_cast<std::uint32_t>(option) << place.firstBit) & mask);
}

std::int16_t BatchLayoutList(const BatchSelection& selection) {
  if (selection.formGroup == kGroupPurchases) return kPurchasesLayoutList;
  if (selection.formGroup != kGroupSales) return 0;
  return selection.mode == kBatchModeEmail ? kEmailSalesLayoutList : kSalesLayoutList;
}
