// The credit limit and hold window (kind 223): one customer's or vendor's
// credit limit and credit hold, edited in a copy and written with OK after
// the changed-meanwhile check; it shows the credit still available.
#pragma once

#include <cstdint>

#include "cards/card_services.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCreditLimitWindowKind = 223;
constexpr std::int32_t kCreditNameField = 1;
constexpr std::int32_t kCreditLimitEditField = 2;
constexpr std::int32_t kCreditAvailableField = 3;
constexpr std::int32_t kCreditHoldCheckBox = 10;

class CreditLimitWindow : public WindowController {
 public:
  CreditLimitWindow();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const CreditTerms& Edited() const { return edited_; }

 private:
  std::int32_t card_ = 0;
  CreditTerms loaded_;
  CreditTerms edited_;
};
