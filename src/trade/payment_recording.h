// One customer payment (side 0) or bill payment (side 1) as the Receive
// Payments and Pay Bills windows enter it: the card, the account the money
// goes to or comes from, number, date, amount, memo, the application over
// the card's open documents (record list 30 + side) and the finance charge;
// and its recording, loading, deletion and reversal.
//
// Modes: 0 a new payment; 2 a recorded payment that may still be changed;
// 3 one that may not (it can only be reversed); 4 its reversal being
// entered.
//
// Recording runs in one update: the checks that need the file, the number
// taken, the payment, discount and finance-charge transactions posted. Any
// step that fails (the failure flag set) marks the whole update for abort,
// so nothing of a failed recording stays in the file, counters included;
// the caller's entry is left as it was so that recording again writes once.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "objects/payment_text_popup.h"
#include "trade/card_payment.h"
#include "windows/menu_command_list.h"
#include "trade/payment_application.h"


struct PaymentEntry {
  std::int32_t side = 0;
  std::int32_t mode = 0;
  std::int32_t payment = 0;  // modes 2 to 4: the recorded payment's first journal line
  std::int32_t card = 0;
  std::int32_t account = 0;  // the account the money goes to or comes from
  bool cheque = false;       // the number comes from the account's cheques
  std::string number;        // empty: the next number, taken at recording
  std::string memo;
  std::string payee;
  DayNumber date = 0;
  bool dateFlag = false;
  double amount = 0;  // the payment amount, positive
  double outOfBalance = 0;
  double financeCharge = 0;
  double discountsLeft = 0;  // discounts a reversal reopens
  std::int32_t replacesReceipt = 0;  // a recorded receipt this payment is entered instead of
  TransactionCurrency currency;      // the card's currency, at the payment's rate
  double recordedRate = 1;           // modes 2 to 4: the rate the payment was recorded at
  double recordedExchangeDifference = 0;
  PaymentApplicationSet set;
  PaymentDetailsBlock details;  // customer payments: how the customer pays
};

// A blank new payment of the side on the account and date.
void PaymentEntry_New(PaymentEntry* entry, std::int32_t side, std::int32_t account, DayNumber date);
// Chooses the card: its documents fill the set (list 30 + side), every
// applied amount goes back to the amount out of balance and the memo takes
// the card's default text. The payment takes the card's currency at its
// present rate; when the currency changes, or the account is kept in
// another one, the account gives way to the side's linked account of the
// card's currency, else its first bank account (a local account chosen
// afterwards may take a foreign payment). Every change of what is applied, or of the rate, works out the
// exchange difference again.
void PaymentEntry_SetCard(PaymentEntry* entry, std::int32_t card);
// Rebuilds the set from the card's document list, keeping what is applied.
void PaymentEntry_RefreshDocuments(PaymentEntry* entry);
// A new amount: the difference goes out of balance and, with company
// preference 742 (sales) or 743 (purchases), is applied automatically.
void PaymentEntry_SetAmount(PaymentEntry* entry, double amount, bool quiet);
void PaymentEntry_SetApplied(PaymentEntry* entry, std::int32_t i, double amount);
void PaymentEntry_SetDiscount(PaymentEntry* entry, std::int32_t i, double shown);
void PaymentEntry_SetFinanceCharge(PaymentEntry* entry, double amount);
// The payment's rate (refused for a rate that is not acceptable).
bool PaymentEntry_SetRate(PaymentEntry* entry, double rate);
// A typed exchange difference replaces the one worked out.
void PaymentEntry_SetExchangeDifference(PaymentEntry* entry, double difference);
// A recorded payment shown with another rate or exchange difference than
// it was recorded with: recording posts it again, even when it may no
// longer be changed otherwise (mode 3).
bool PaymentEntry_RateChanged(const PaymentEntry& entry);
// The account a payment of the side in the currency goes to or comes from
// by default: the side's linked account of the currency, else the
// currency's first bank account; 0 for none.
std::int32_t Payments_AccountForCurrency(std::int32_t side, std::int32_t currency);
// Whether the account may take a payment in the currency: kept in it or in
// the local currency.
bool Payments_AccountFitsCurrency(std::int32_t account, std::int32_t currency);
// A new date recomputes every discount; true when one changed. A document
// paid in full stays paid in full: its applied amount follows what it now
// owes. A bill payment's amount follows with it, since the payer decides
// it; a customer's amount stays as received, the difference out of
// balance.
bool PaymentEntry_SetDate(PaymentEntry* entry, DayNumber date);
// Pays every open document in full; the total becomes the amount.
void PaymentEntry_PayAll(PaymentEntry* entry);
// Pays the one listed document in full after its discount: that becomes
// the amount and nothing stays out of balance. False when it is not listed.
bool PaymentEntry_PayOneDocument(PaymentEntry* entry, std::int32_t document);

// The payment's money line as it will be posted (line 0).
void PaymentEntry_FillMoneyLine(const PaymentEntry& entry, TransactionLine* line);

// Records the entry (modes 0, 2 and 4, and mode 3 with a changed rate,
// which posts the recorded lines again with the new exchange pair) in one
// update; a customer payment
// keeps its payment details on its first journal line, and one to be
// charged to a card (processing mode 2) is marked pending and, once the
// outermost update has committed, sent to the card service; gives the payment's
// first journal line, 0 when nothing was recorded. Refusals: no card (no
// alert); out of balance (20009/5); a zero amount (20009/6); a document
// gone; a linked account missing; an invalid date; a recorded payment that
// changed meanwhile. A receipt the payment replaces is deleted in the same
// update, so it stays when the payment is not recorded; one that can no
// longer be changed refuses the payment (1410/40).
std::int32_t Payments_Record(PaymentEntry* entry);
// Shows the recorded payment whose journal line is given: mode 2 or 3.
bool PaymentEntry_Load(PaymentEntry* entry, std::int32_t line);
// Whether every line applied to an order (application kind 2) names a
// document that is still an order, or no longer exists.
bool PaymentLines_OrdersStillOrders(const TransactionLine* lines);
// The same for the recorded payment or settlement; when an order it was
// applied to is no longer one, says so (20008/15) and gives false.
bool Payments_CheckOrderApplications(std::int32_t side, std::int32_t payment);
// Deletes the shown changeable payment (mode 2) in one update, releasing
// its number, after saying which discounts stay taken on the documents it
// reopens; true when it is gone. A payment applied to an order that has
// since become an invoice is refused (20008/15): the deposit is the
// invoice's. A payment loads as changeable only while its orders are orders.
bool Payments_Delete(PaymentEntry* entry);
// Turns an unchangeable shown payment (mode 3) into its reversal (mode 4);
// refused as deletion is for a payment whose order became an invoice.
bool Payments_BuildReversal(PaymentEntry* entry);

// The lines of a recorded payment or settlement with debits and credits
// swapped, ready to post as its reversal (a check becomes money received).
TransactionLine* PaymentLines_LoadReversed(std::int32_t firstLine);
// The currency and rate a recorded transaction was posted in, to post in
// again (the new lines get a currency record of their own).
TransactionCurrency Payments_RecordedCurrency(std::int32_t firstLine);
// A recorded payment or settlement posted again as it stands but for its
// rate: its exchange pair replaced by the set's exchange difference (with
// the category of the credit a settlement settles) and its lines posted at
// the currency's rate, inside the caller's update. Gives the new first
// line, 0 on failure.
std::int32_t Payments_RepostForRate(std::int32_t firstLine, const PaymentApplicationSet& set, double financeCharge,
                                    std::int32_t side, const TransactionCurrency& currency);
// "Reversal of <number> for <card>" in the texts of the payments.
std::string Payments_ReversalMemo(const std::string& number, std::int32_t card);
// Negates every applied amount and discount for a reversal; gives the total
// of discounts that stay taken on documents the reversal reopens.
double PaymentSet_Reverse(std::int32_t side, PaymentApplicationSet* set);
