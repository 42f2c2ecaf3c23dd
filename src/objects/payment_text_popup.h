// Two small windows of the payment details: the text pop-up (kind 237), in
// which the user types the payment-details window's field-30 text on a
// larger edit line, and the notice shown after a payment has been processed
// (kind 238), with a link that opens a document or address and, for a sale,
// the offer to go on to receiving the customer's payment.
//
// The pop-up's field 1 is its edit line; Tab commits it, Enter and any other
// close write the text back into the origin's field and commit it there as
// after Tab; control 0x4000 closes it with an empty text. Texts come from
// string lists 5540 (pop-up) and 5545 (notice).
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "windows/field_popup.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPaymentDetailsKind = 181;
constexpr std::int32_t kPaymentTextPopupKind = 237;
constexpr std::int32_t kPaymentNoticeKind = 238;
constexpr std::int16_t kPaymentTextList = 5540;
constexpr std::int16_t kPaymentNoticeList = 5545;
constexpr std::int16_t kPaymentFollowUpAlert = 995;
constexpr std::int32_t kReceivePaymentsKind = 30;
constexpr std::int16_t kPrefNoticeFollowUpText = 736;

// What the payment-details window keeps program-wide for these windows: its
// field-30 text with the word telling whether it is set, and of the
// processed payment the source kind (26 for a sale), the customer and two
// texts the follow-up question shows.
struct PaymentDetailsState {
  sys::CString fieldText;
  std::int32_t hasFieldText = 0;
  std::int32_t sourceKind = 0;
  std::int32_t customerId = 0;
  sys::CString noticeTexts[2];
};
extern PaymentDetailsState PaymentDetailsShared;

class PaymentTextPopup : public FieldPopupController {
 public:
  PaymentTextPopup();

  std::int32_t OnOpen() override;
  // Also takes the text of the origin's field as the text to edit.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t flag) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnKey(KeyEvent key) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnClose() override;
  std::int32_t OnPaintExtra(std::int32_t flag) override;
  bool PlaceBelowField(const win::RECT& fieldScreenRect) override;

 private:
  // The text of the edit line becomes the value text.
  void TakeEditLine();
  bool closing_ = false;
};

class PaymentNotice : public WindowController {
 public:
  PaymentNotice() : WindowController(kPaymentNoticeKind) {}

  std::int32_t LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t flag) override;
  // The field drawn for a hot field (0 for none), with its text and colour.
  using WindowController::HotFieldStyle;
  std::int32_t HotFieldStyle(std::int32_t hotField, sys::CString* text, std::uint32_t* colour) const;
  // The follow-up question of a sale's payment; true when the user goes on
  // to receive the customer's payment.
  static bool AskFollowUp();
};

void RegisterPaymentTextClasses();
