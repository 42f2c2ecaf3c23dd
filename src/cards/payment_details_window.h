// The payment details window (kind 197): how one card pays or is paid. Its
// payment method, the payment card's number (always shown masked), expiry,
// name and billing address, the bank routing and account numbers and the
// account's name, and the payment notes. Each field is stored into the card
// as it is left; there is no OK. The card window's Payment Details button
// opens it on the card shown.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPaymentDetailsWindowKind = 197;

// Field ids of the window.
enum PaymentDetailsField : std::int32_t {
  kPayCardNameField = 2,
  kPayMethodField = 3,
  kPayCardNumberField = 5,
  kPayExpiryField = 6,
  kPayNameOnCardField = 7,
  kPayBillingLineField = 8,
  kPayBillingPostcodeField = 9,
  kPayRoutingField = 10,
  kPayAccountNumberField = 11,
  kPayAccountNameField = 12,
  kPayNotesField = 13,
};

class CardPaymentDetailsController : public WindowController {
 public:
  CardPaymentDetailsController();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Card() const { return card_; }

 private:
  // False (and the window closing with a message) when the card is gone or
  // keeps no payment details.
  bool CheckCard();
  void ShowFieldStates();
  bool StoreEdit(std::int32_t field, const sys::CString& text);

  std::int32_t card_ = 0;
};
