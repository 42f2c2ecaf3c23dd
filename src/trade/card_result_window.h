// The card result window (kind 17): what the card service answered to one
// charge, refund or void, read from the card transaction's results. A box
// with the outcome, the error when not approved and the address check; a
// box with the card (name, type, number masked, expiry, amount) and the
// service's codes. Closing after a request that was not approved first says
// what to do next (for a sale, alert 995 offers Receive Payments); closing
// empties the results. Texts: string list 1110.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

// Fields of the window.
enum CardResultField : std::int32_t {
  kResultOutcomeField = 2,
  kResultErrorField = 3,
  kResultAddressField = 4,
  kResultNameField = 6,
  kResultTypeField = 8,
  kResultNumberField = 9,
  kResultExpiryField = 10,
  kResultAmountField = 11,
  kResultCode1Field = 12,
  kResultCode2Field = 13,
  kResultCode3Field = 14,
  kResultCode4Field = 15,
};
constexpr std::int32_t kResultCloseButton = 1;
constexpr std::int32_t kResultPrintButton = 2;
constexpr std::int32_t kResultRefundButton = 3;

// The outcome line of the card transaction's results.
std::string CardResult_OutcomeLine();
// Field 3: "code:  text", or the text alone without a code; empty when
// approved.
std::string CardResult_ErrorLine();
// The label and value of code field 12 to 15 (empty value: not shown).
void CardResult_CodeField(std::int32_t field, std::string* label, std::string* value);
// Whether Print is offered: the transaction sent is a recorded journal line.
bool CardResult_CanPrint();
// What closing says first when the request was not approved; true when the
// user chose to go on to Receive Payments (a sale only).
bool CardResult_TellNextStep();

class CardResultWindow : public WindowController {
 public:
  CardResultWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnClose() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

 private:
  bool keepResults_ = false;
};

void RegisterCardPaymentClasses();
