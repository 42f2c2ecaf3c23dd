// The step between a count and its adjustment (kind 105): the bookkeeper
// chooses the account the counted differences post against (field 2 by
// number, or 5 by name when accounts are shown by name). When some
// counted items never had a cost, Continue first gives their lines the
// item's asset account (step 1) and then, where that account holds
// nothing, the linked account for inventory adjustments (step 2). The last
// Continue opens Adjust Inventory with the lines. Cancel (step 0 only)
// drops the lines; the count keeps its quantities.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kCountStepWindowKind = 105;
constexpr std::int32_t kCountStepNumberField = 2;
constexpr std::int32_t kCountStepNameField = 5;
constexpr std::int32_t kCountStepContinueButton = 0;
constexpr std::int32_t kCountStepCancelButton = 2;

class CountAdjustmentStepWindow : public WindowController {
 public:
  CountAdjustmentStepWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  std::int32_t Step() const { return step_; }
  std::int32_t ChosenAccount() const { return account_; }
  void Continue();
  void Cancel();

 private:
  std::int32_t AccountField() const { return byName_ ? kCountStepNameField : kCountStepNumberField; }
  void EnterStep(std::int32_t step);
  void SwitchTexts();
  void HandOver();

  std::int32_t step_ = 0;
  std::int32_t account_ = 0;
  bool byName_ = false;
};

void RegisterCountAdjustmentStepClass();
