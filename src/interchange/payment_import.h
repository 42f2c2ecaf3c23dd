// The importer of customer payments (import kind 30) and bill payments
// (kind 31) from delimited files. A payment is a run of records up to a
// blank record or the file end; each record applies an amount to one open
// sale or purchase of the payment's card, and the first record also gives
// the payment's own fields. The payment is recorded as the Receive Payments
// and Pay Bills windows record one, or refused whole.
//
// Design notes
// - Fields read: 1 and 2 card names, 42 card ID, 43 card record id, 7/8
//   account, 9/27 payment number, 10/32 date, 11/28 number of the sale or
//   purchase paid, 12/13 its reference, 14/29 its date, 15 amount applied,
//   16 memo, 17/18 currency and rate, 19 payment
//   method, 20 to 24 and 34, 38 to 41 payment details (note, name on
//   card, card number, expiry, detail text, account name, authorisation
//   code, the card payment's cheque number, two flags), 44 delivery
//   status. The other fields are read and ignored.
// - Payment details follow the method's type: card fields only for a card
//   method, the account name only for a reference method (kept as its
//   reference text); each one dropped says so, and a note without a method
//   is dropped. Customer payments keep the details with the payment.
// - Cards are only looked up, never added. The document paid is looked
//   for among the side's sales (purchases) with that number, open ones
//   first, then orders, then closed ones; it must belong to the card and
//   be neither a quote nor a credit. Without a number the reference is
//   looked for the same way.
// - Payments are recorded in the local currency only: a sale or purchase
//   kept in a foreign currency, or a foreign currency in the file, refuses
//   the payment; the local currency's code is accepted.
// - A payment number already in use refuses the payment; with duplicates
//   allowed it is a warning.
// - No early-payment discount is taken: the amounts applied are what the
//   file gives. A document paid twice in one payment is refused.
// - Without an account, a date, a memo or a number the payment takes the
//   linked receiving (paying) account, today, the card's memo text and
//   the next number at recording, each with its warning.
#pragma once

#include <cstdint>

constexpr std::int32_t kCustomerPaymentImportKind = 30;
constexpr std::int32_t kVendorPaymentImportKind = 31;

// Imports the payment at the reader's position; the payment's first
// journal line, 0 when nothing was recorded.
std::int32_t ImportPaymentsReceipts();
void ImportPaymentRecord();
