// The price calculation dialog (kind 15) of Set Item Prices: how prices
// are rounded (radio buttons 3 to 5: to decimals, to a multiple in field
// 4, to an ending in field 5) and how they follow the cost (radio buttons
// 6 to 8: a margin in field 6, a markup in 7, an amount in 8), the
// direction (field 9) and the cost basis (field 10), each clicked through
// its choices. Button 0 reprices every item, 1 the selected items, 2
// cancels. A margin of 100 or more, a markup of -100 or less and a
// multiple of 0 or less are refused.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPriceDialogKind = 15;
constexpr std::int32_t kPriceDialogAllButton = 0;
constexpr std::int32_t kPriceDialogSelectedButton = 1;
constexpr std::int32_t kPriceDialogCancelButton = 2;
constexpr std::int32_t kPriceMultipleField = 4;
constexpr std::int32_t kPriceEndingField = 5;
constexpr std::int32_t kPriceMarginField = 6;
constexpr std::int32_t kPriceMarkupField = 7;
constexpr std::int32_t kPriceAmountField = 8;
constexpr std::int32_t kPriceDirectionField = 9;
constexpr std::int32_t kPriceBasisField = 10;

class PriceCalculationDialog : public WindowController {
 public:
  PriceCalculationDialog();

  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  // Buttons 0 and 1: false (the dialog stays) when the chosen rounding or
  // change lacks its value.
  bool Confirm(bool applyToAll);

 private:
  void SetRadios();

  bool basisAtOpening_ = true;
};

void RegisterPriceCalculationDialogClass();
