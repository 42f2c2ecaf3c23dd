// Payment application: one payment of one card spread over that card's open
// sales (side 0, customers) or open purchases (side 1, vendors), with the
// early-payment discounts, the checks made before posting, and the journal
// transactions that post the payment, its discounts and its finance charge.
//
// Signs (every formula here follows them):
//  1. A document's balance due is positive for a sale and negative for a
//     purchase; a discount has the opposite sign of the balance it reduces,
//     so balance + discount is what is left to pay after the discount.
//  2. applied[i] is in the user's sign (positive = paid towards the
//     document); NegateIf(side == 0, applied) is the same in the document's.
//  3. The amount still due on entry i is NegateIf(side, balance + discount).
// Every amount is taken to 2 decimals after each step. A document that can
// no longer be read counts with balance 0 and gives no discount.
//
// Failures: the checks set the program-wide failure flag and alert; building
// lines writes nothing once the flag is set. Posting runs inside the
// caller's update, which owns BeginUpdate and EndUpdate.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

constexpr std::int16_t kPaymentTexts = 20008;
constexpr std::int16_t kPaymentWindowTexts = 20009;

// Application kinds of a payment's journal lines (the document balance slot
// the line posts to).
constexpr std::int32_t kApplyPayment = 1;
constexpr std::int32_t kApplyOrderDeposit = 2;
constexpr std::int32_t kApplySettlement = 4;
constexpr std::int32_t kApplyDiscount = 6;

// Linked-account roles of the two sides.
constexpr std::int32_t kRoleExchange = 5;
constexpr std::int32_t kRoleTrade[2] = {6, 12};
constexpr std::int32_t kRoleDeposits[2] = {9, 16};
constexpr std::int32_t kRoleDiscount[2] = {10, 17};
constexpr std::int32_t kRoleFinanceCharge[2] = {11, 18};

struct PaymentApplicationSet {
  std::vector<double> applied;
  std::vector<double> discount;
  std::vector<std::int32_t> documents;
  double exchangeDifference = 0;
  double settledAmount = 0;
  std::int32_t settledDocument = 0;  // the credit a settle window settles
};

// What the application reads of a sale or purchase (record type 15).
struct PaymentDocument {
  bool found = false;
  double balance = 0;
  double total = 0;  // the base of the early-payment discount
  double discountTaken = 0;
  DayNumber date = 0;
  std::int16_t kind = 0;  // 22 sale, 23 purchase
  std::int16_t status = 0;
  std::int32_t terms = 0;
  std::int32_t category = 0;
  std::int32_t card = 0;
  std::int32_t currencyRecord = 0;
};

PaymentDocument PaymentDocument_Read(std::int32_t document);
// The same from the record's bytes (a shorter record counts as grown with
// zeros to the size of a sale or purchase).
PaymentDocument PaymentDocument_FromRecord(const std::uint8_t* record, std::int32_t length);
// Whether the card exists and is a customer (side 0) or vendor (side 1).
bool PaymentDocument_CardFits(std::int32_t card, std::int32_t side);
// The card's documents of one status, in key order (index 4 of type 15).
std::vector<std::int32_t> Card_DocumentsWithStatus(std::int32_t card, std::int16_t status);

std::int32_t PaymentSet_Count(const PaymentApplicationSet& set);
void PaymentSet_Clear(PaymentApplicationSet* set);
// Appends an entry with nothing applied; with the discount it is the
// document's early-payment discount on the date. A null document appends
// nothing.
void PaymentSet_Append(PaymentApplicationSet* set, std::int32_t document, DayNumber paymentDate, bool withDiscount);
void PaymentSet_RemoveAt(PaymentApplicationSet* set, std::int32_t i);
std::int32_t PaymentSet_IndexOf(const std::vector<std::int32_t>& documents, std::int32_t document);
// Rebuilds the set from record list n in list order: documents still listed
// keep their applied amounts and discounts, new ones get their discount, and
// the applied amounts of documents gone return to *outOfBalance.
void PaymentSet_SyncWithList(PaymentApplicationSet* set, std::int16_t listNumber, DayNumber paymentDate,
                             double* outOfBalance);
// Appends every open document (status 2) of the card with its discount.
void PaymentSet_AddOpenDocuments(PaymentApplicationSet* set, std::int32_t card, DayNumber paymentDate);
// Recomputes every discount for a new payment date; true when one changed.
bool PaymentSet_UpdateDiscounts(PaymentApplicationSet* set, DayNumber paymentDate);

// The discount still available when the document is paid on the date: the
// terms' percentage of the total less what was taken, up to and including
// the last discount day; 0 when none.
double Document_EarlyPaymentDiscount(std::int32_t document, DayNumber paymentDate);
// balance + discount[i] of the entry's document, negated for a purchase.
double PaymentSet_OwedAfterDiscount(std::int32_t i, const PaymentApplicationSet& set);
// What entry i still owes after its discount, in the user's sign.
double PaymentSet_DueAfterDiscount(std::int32_t side, std::int32_t i, const PaymentApplicationSet& set);

// Gives every applied amount and the finance charge back to *outOfBalance,
// then applies it to the documents in list order up to their amounts due,
// stopping at the first document that is not open; unless quiet, a rest
// left over is announced (20008/38).
void PaymentSet_AutoApply(std::int32_t side, double* outOfBalance, double* financeCharge,
                          PaymentApplicationSet* set, bool quiet);
// Pays every open document in full up to the first that is not open;
// gives the total applied, which the caller makes the payment amount.
double PaymentSet_PayAll(std::int32_t side, double* financeCharge, PaymentApplicationSet* set);
double PaymentSet_TotalApplied(const PaymentApplicationSet& set);

// The rate difference of entry i's applied amount (i = -1: the settled
// credit and its settled amount) paid at the payment's rate for a document
// booked at its own: R(R(amount x payment rate) - R(amount x document
// rate)), negated for purchases; 0 without a document or an amount.
double PaymentSet_EntryExchangeDifference(std::int32_t i, const PaymentApplicationSet& set, std::int32_t side,
                                         const TransactionCurrency& paymentCurrency);
// With multiple currencies on, the set's exchange difference becomes the
// sum over the settled credit and every entry; true when it changed.
bool PaymentSet_UpdateExchangeDifference(PaymentApplicationSet* set, std::int32_t side,
                                         const TransactionCurrency& paymentCurrency);

// Each entry with an amount applied must still have its document (alert
// 20008/43 + side and failure otherwise).
bool PaymentSet_CheckDocuments(const PaymentApplicationSet& set, std::int32_t side);
// The side's trade account, and the deposits, discount and finance-charge
// accounts the payment will post to, must be linked in the currency.
bool Payments_CheckLinkedAccounts(const PaymentApplicationSet& set, double financeCharge, std::int32_t side,
                                  std::int32_t currency);

// Taking the payment back reopens documents whose discounts stay taken:
// their total is announced (20008/10); gives it (0 when none).
double PaymentSet_CheckDiscountsLeft(std::int32_t side, const PaymentApplicationSet& set);
void Payments_WarnOverpaid(std::int32_t side, std::int32_t count);
void Payments_AlertDiscountsLeft(std::int32_t side, double amount);

// Builds and, with post, posts the payment's transactions: line 0 of lines
// (the money line, filled by the caller) with one line per applied
// document, the finance charge and, in a foreign currency, the exchange
// pair of the set's exchange difference; then a discount transaction when a
// discount is taken (a document paid in full keeps its discount, one paid
// in part does not) and a finance-charge transaction, each numbered with
// the next number of kind side + 1. Gives the payment's first journal line
// (0 when nothing was posted). Without post the lines are only built. A
// settlement (source kinds 32 and 33) gives its lines the category of the
// credit on line 0. In a foreign currency the discount transaction takes
// an exchange pair of its own for the discounts' rate difference.
std::int32_t PaymentLines_Build(std::int32_t side, const PaymentApplicationSet& set, double financeCharge,
                                TransactionHeader* header, TransactionLine** lines, std::int32_t card,
                                std::int32_t applicationKind, bool post, const TransactionCurrency& currency,
                                bool warn);
// The discount lines the payment takes (line 0 the discount account), empty
// when no discount is taken; exposed for the recap and the tests.
void PaymentLines_BuildDiscounts(std::int32_t side, const PaymentApplicationSet& set, std::int32_t card,
                                 const TransactionCurrency& currency, TransactionLine** lines);

// The first line of the last exchange pair, -1 when none.
std::int32_t PaymentLines_FindExchangePair(const TransactionLine* lines);
// Puts the difference into the lines as an exchange pair (trade account
// counterpart, exchange account); 0 removes the pair. The pair's lines are
// marked processed and without currency, so posting adds the exchange lines
// of the other lines and leaves the pair as it is.
void PaymentLines_AddExchangeLines(double difference, TransactionLine** lines, std::int32_t tradeAccount,
                                   std::int32_t exchangeAccount);
// The same in the currency's own accounts: the counterpart of the side's
// trade account and the exchange account; nothing in the local currency.
void PaymentLines_AddCurrencyExchangeLines(double difference, TransactionLine** lines, std::int32_t side,
                                           const TransactionCurrency& currency);
// The card's currency at its present rate (the local one while multiple
// currencies are off).
TransactionCurrency Payments_CardCurrency(std::int32_t card);

// The card of a journal line's transaction, from any of its lines (the id's
// absolute value): the line's transaction card, else the first one a line
// of its set carries; 0 when the line is missing or no line has a card.
std::int32_t JournalLine_GetCardId(std::int32_t lineId);
// The first transaction card the lines of the set carry; 0 for none.
std::int32_t GetJournalSetCard(std::int32_t setId);
