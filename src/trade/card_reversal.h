// Undoing a customer payment whose card was charged.
//
// A void asks the card service to cancel the charge, keyed by the
// payment's first journal line and never sent inside an update. Once the
// service approves it, one update marks the line voided with the void's
// approval code and notes it in the customer's contact log; the payment's
// reversal, dated today, is then recorded without a new request. When the
// service refuses the void (a charge already settled), the card result
// window offers the reversal instead with its amount refunded to the card,
// a new request sent once the reversal has committed; the charge is then
// marked voided so that it is never refunded twice.
#pragma once

#include <cstdint>

#include "trade/credit_settlement.h"
#include "trade/payment_recording.h"

// Alerts asking before a charged payment is deleted (996) or reversed (997).
constexpr std::int16_t kAlertChargedBeforeDelete = 996;

enum CardChangeAnswer : std::int32_t {
  kCardChangeGoOn = 0,
  kCardChangeVoid = 1,
  kCardChangeStop = 2,
};

// Before the recorded payment is deleted (reversing false) or reversed:
// when its card was charged, asks whether to void the charge instead.
std::int32_t CardPayment_AskBeforeChange(std::int32_t payment, bool reversing);

// Voids the charge of the shown recorded payment and, once approved,
// records its reversal. Opens the card result window after any answer.
// False when nothing was voided.
bool CardPayment_VoidPayment(PaymentEntry* entry);
// The same for a customer credit refunded to a card (Settle Customer
// Credit's recorded refund), whose reversal reopens the credit.
bool CardPayment_VoidSettlement(CreditSettlement* settlement);
// Records the reversal of the shown charged payment, marking the charge
// voided in the same update, and then refunds its amount to the card.
// False when nothing was recorded.
bool CardPayment_RefundPayment(PaymentEntry* entry);

// The void command of the payment details window and of Receive Payments:
// the payment shown in Receive Payments. Needs the card service on.
void CardPayment_VoidCommand();
// The result window's Refund to Card after a refused void: the payment
// still shown in Receive Payments.
void CardPayment_ReverseWithRefund();
