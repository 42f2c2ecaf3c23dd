// The markup and rounding options dialog (kind 133) of job expense
// billing: rounding (radio buttons 3 to 5: to the cent, to a step in field
// 4, to an ending in field 5), markup (radio buttons 6 and 7: an amount in
// field 6, a percentage in field 7) and the direction (pop-up field 10).
// Typing a value chooses its rounding or markup. Button 0 applies the
// options to every expense, 1 to the selected ones, 2 cancels. A
// percentage not above -100 or not below 10000, a step of 0 or less and an
// ending below 0 are refused and the old value kept; an apply whose chosen
// rounding or markup lacks its value beeps and stays open on that field.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kMarkupOptionsKind = 133;
constexpr std::int32_t kMarkupApplyAllButton = 0;
constexpr std::int32_t kMarkupApplySelectedButton = 1;
constexpr std::int32_t kMarkupCancelButton = 2;
constexpr std::int32_t kMarkupStepField = 4;
constexpr std::int32_t kMarkupEndingField = 5;
constexpr std::int32_t kMarkupAmountField = 6;
constexpr std::int32_t kMarkupPercentField = 7;
constexpr std::int32_t kMarkupDirectionField = 10;

class MarkupOptionsWindow : public WindowController {
 public:
  MarkupOptionsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  // The apply buttons: false (the dialog stays) on a refused edit or when
  // the chosen rounding or markup lacks its value.
  bool Apply(std::int32_t button);

 private:
  void SetRadios();
};

void RegisterMarkupOptionsClass();
