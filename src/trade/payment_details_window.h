// The payment details window (kind 181): how the payment of Receive
// Payments or Receive Money, a customer refund of Settle Customer Credit,
// or the amount paid today with a sale is made, edited in a copy of that
// window's payment details. The
// payment method (field 4) decides what is open: for a card, the card
// number (7, always shown masked; its edit starts empty), expiry (8), name
// (9), billing address (10) and ZIP code (11), security code (12, shown
// masked) and, with the swipe entry (check box 6), the card reader's track
// (30); for a method with a reference (payment type 1) the reference (17);
// for every method the notes (13). For a sale, where its money goes:
// deposited to the account shown (radio button 10, field 24) or grouped
// with undeposited funds (20); another currency's sale shows its account
// only. Shown: the
// caption (1), the amount to charge (21), the service's reference or
// approval code (20) and a status line (31).
//
// OK stores the copy back into the owner's details (and, with check box 30,
// the card details on the customer's card, never the security code or the
// track); Cancel drops it and wipes the owner's security code and track.
// Charge Card (button 3) checks the card, stores the copy and records the
// owner's payment, which charges the card once it is committed; with an
// answer from the service the owner then shows what it recorded. A charged,
// voided or pending payment is read-only; a charged one offers Void Charge
// (4). A forced sale (check box 32) takes the approval code given by phone
// in field 20 instead of the address checks. With the swipe entry, Swipe
// Card (7) opens the capture window (kind 237), whose text ends in the
// track field.
#pragma once

#include <cstdint>

#include "trade/card_payment.h"
#include "windows/window_controller.h"

enum PaymentDetailsWindowField : std::int32_t {
  kDetailsCaptionField = 1,
  kDetailsMethodField = 4,
  kDetailsCardNumberField = 7,
  kDetailsExpiryField = 8,
  kDetailsNameField = 9,
  kDetailsAddressField = 10,
  kDetailsPostalCodeField = 11,
  kDetailsSecurityCodeField = 12,
  kDetailsNotesField = 13,
  kDetailsMethodReferenceField = 17,
  kDetailsServiceField = 20,
  kDetailsAmountField = 21,
  kDetailsDepositAccountField = 24,
  kDetailsTrackField = 30,
  kDetailsStatusField = 31,
};
constexpr std::int32_t kDetailsChargeButton = 3;
constexpr std::int32_t kDetailsVoidButton = 4;
constexpr std::int32_t kDetailsSwipeCheckBox = 6;
constexpr std::int32_t kDetailsSwipeButton = 7;
constexpr std::int32_t kDetailsForcedCheckBox = 32;
constexpr std::int32_t kDetailsKeepOnCardCheckBox = 40;
constexpr std::int32_t kDetailsDepositRadio = 10;
constexpr std::int32_t kDetailsGroupRadio = 20;

// A window other than Receive Payments and Settle Customer Credit whose
// payment the window edits (Receive Money, the sales window): its details,
// the card and amount of its payment, whether its transaction may still
// change, what it does once the details are stored back into it, and its
// recording when a card may be charged from here (none: no Charge Card).
struct PaymentDetailsOwner {
  PaymentDetailsBlock* (*details)() = nullptr;
  std::int32_t (*card)() = nullptr;
  double (*amount)() = nullptr;
  bool (*editable)() = nullptr;
  void (*stored)() = nullptr;
  bool (*record)() = nullptr;
  // The currency of the owner's transaction (none: the local one).
  std::int32_t (*currency)() = nullptr;
  // Where the money goes (a sale): depositChoice gives -1 when there is no
  // choice (the account is fixed), 0 deposit to the account, 1 group with
  // undeposited funds; depositAccount the account of a choice;
  // chooseDeposit keeps the choice stored from the window.
  std::int32_t (*depositChoice)() = nullptr;
  std::int32_t (*depositAccount)(std::int32_t choice) = nullptr;
  void (*chooseDeposit)(std::int32_t choice) = nullptr;
};
void PaymentDetails_SetOwner(std::int32_t ownerKind, const PaymentDetailsOwner& owner);

// Whether the field is open for the payment type (-1 no method) while the
// details are editable and with the entry method.
bool PaymentDetails_IsFieldOpen(std::int32_t field, std::int32_t paymentType, std::int32_t entryMethod);
// Reads a swiped track into the block: false (message 1550/49, swipe
// cleared) when it is not a whole track.
bool PaymentDetails_TakeTrack(PaymentDetailsBlock* block, const std::string& track, bool groupDigits);

// After Charge Card recorded the owner's payment and the service answered:
// the owner shows the recorded transaction (Receive Money, Receive Payments
// and Settle Customer Credit on the payment's journal line, the sales
// window on the sale paid), and Receive Payments opens on the payment as
// well when the service's error code asks for it ("OpenPayARWin").
void ZoomToLinkedTransaction(std::int32_t ownerKind);

class PaymentDetailsWindow : public WindowController {
 public:
  PaymentDetailsWindow();
  std::int32_t OnOpenWithRecord(std::int32_t ownerKind, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnClose() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const PaymentDetailsBlock& Details() const { return copy_; }
  bool Editable() const { return editable_; }
  // -1 when the owner offers no deposit choice.
  std::int32_t DepositChoice() const { return depositChoice_; }
  // OK, Cancel and Charge Card.
  bool Accept();
  void Cancel();
  bool Charge();
  void Void();

 private:
  PaymentDetailsBlock* OwnerBlock() const;
  std::int32_t PaymentType() const;
  void ShowStates();
  bool StoreEdit(std::int32_t field, const sys::CString& text);
  void SaveToCard();
  void SetForced(bool forced);
  void ShowButtons(std::int32_t own, std::int32_t type);
  void ShowDepositChoice(std::int32_t own);
  void ChooseDeposit(std::int32_t choice);
  void StoreBack();

  std::int32_t owner_ = 0;
  std::int32_t depositChoice_ = -1;
  PaymentDetailsBlock copy_;
  bool editable_ = true;
  bool changed_ = false;
  bool keepOnCard_ = false;
  bool saved_ = false;
};
