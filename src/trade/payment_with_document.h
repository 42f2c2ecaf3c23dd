// The payment recorded with a sale or purchase: before the document is
// recorded, the amount paid with it gets its memo, its payee text and its
// reference (the next receipt number for a sale, the paying account's next
// cheque number for a purchase), and a purchase entered in a window shows
// the cheque for the user to confirm (dialog 1370). A refusal sets the
// failure flag and gives back what it took.
#pragma once

#include "objects/sale_purchase_document.h"
#include "trade/card_payment.h"

// The text a new document's number field holds until a number is drawn.
sys::CString SalePurchase_AutomaticNumberText();

void SalePurchase_PreparePayment(SalePurchaseHeader* header, bool fromRegister);

// The payment details of the sale the sales window shows, which the
// payment details window edits: taken from the customer's card, kept until
// the sale is recorded with the amount paid today, then cleared.
PaymentDetailsBlock& SalesWindow_PaymentDetails();
// The details follow the sale's customer: another card than the one they
// came from gives that card's (its method, else the one given).
void SalePayment_FollowCard(std::int32_t card, std::int32_t fallbackMethod);
void SalePayment_ClearDetails();
// Where a sale's amount paid today goes, as last chosen in the payment
// details window for the company file: grouped with undeposited funds
// (true) or deposited to the receipts account; at first as company
// preference 860 says.
bool SalePayment_GroupsWithUndeposited();
void SalePayment_SetGrouping(bool group);
// The account the money of a sale whose card is in that currency goes to:
// another currency's receipts account (no choice there), else undeposited
// funds when grouping, else the receipts account; 0 when it is not set up.
std::int32_t SalePayment_DepositAccount(std::int32_t currency, bool group);
// The header names the account of the deposit choice for its paid-today
// payment (the posting and the recap take it from there).
void SalePayment_NameDepositAccount(SalePurchaseHeader* header);
// Before a sale is recorded: a card payment that goes to the card service
// is checked (a refusal or a No answer gives false; the sale is not
// recorded), and one that will not, but holds a swiped track or a security
// code, is confirmed. Nothing to check without an amount paid today.
bool SalePayment_CheckCard(const SalePurchaseHeader& header, std::int32_t entryMode, std::int32_t currency);
// After the recording: the card of a sale that was recorded is charged once
// the recording has committed; otherwise nothing is sent. The card
// processing ends either way.
void SalePayment_AfterRecording(bool recorded);
// Before a sale is recorded: the amount paid today goes with the details'
// method and texts, filled into *posted (which must outlive the
// recording), and to the account of the deposit choice. Nothing when
// nothing is paid today; no details when no method is set.
void SalePayment_AttachDetails(SalePurchaseHeader* header, PaymentDetails* posted);
// The details a recorded sale's amount paid today went with: those of the
// payment recorded with it (same date, posted in the same update), with
// the account its money went to; none when it had none. False when no
// such payment is found.
bool SalePayment_LoadRecorded(std::int32_t documentId, PaymentDetailsBlock* block);
// A recorded sale shown in the sales window: its details, kept for card.
void SalePayment_ShowRecorded(std::int32_t documentId, std::int32_t card);

// The payment method of a sale whose customer names none: the last one
// chosen for a sale, at first the first cash method (else the first
// method) of the payment methods list; 0 when there is none.
std::int32_t SalesWindow_DefaultPaymentMethod();
// The sales window's Payment Details button: the details of its sale's
// payment method (none: a message) in the payment details window, which
// may change them while the sale is new and shows them only once it is
// recorded.
void SalesWindow_OpenPaymentDetails();
void SalesWindow_RegisterPaymentDetailsOwner();
