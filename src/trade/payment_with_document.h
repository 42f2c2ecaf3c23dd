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
// Before a sale is recorded: the amount paid today goes with the details'
// method and texts, filled into *posted (which must outlive the
// recording). Nothing when nothing is paid today or no method is set.
void SalePayment_AttachDetails(SalePurchaseHeader* header, PaymentDetails* posted);
// The details a recorded sale's amount paid today went with: those of the
// payment recorded with it (same date, posted in the same update), none
// when it had none. False when no such payment is found.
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
