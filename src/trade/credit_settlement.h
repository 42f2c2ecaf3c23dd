// Settling one customer credit (side 0: a sale whose balance due is
// negative) or vendor debit (side 1: a purchase whose balance due is
// negative): applying it to the card's open sales or purchases, or
// refunding it through a bank account. The Settle Credits and Settle
// Returns windows enter it; recording, loading, erasing and reversing are
// here.
//
// Modes: 0 a new settlement; 2 a recorded one that may still be changed; 3
// one that may not (it can only be reversed); 4 its reversal being
// entered.
//
// An application posts the credit's own line on the trade account
// (receivables or payables, application kind 4) against one line per
// document it is applied to. A refund posts the bank side (the chosen
// account, or undeposited funds when a vendor refund is grouped) against
// the credit's own line. Recording runs in one update; anything that fails
// aborts it, number counters included, and leaves the entry as it was.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "trade/card_payment.h"
#include "trade/payment_application.h"
#include "trade/payment_credits.h"

struct CreditSettlement {
  std::int32_t side = 0;
  std::int32_t mode = 0;
  std::int32_t journalId = 0;  // modes 2 to 4: the recorded settlement's first journal line
  std::int32_t card = 0;
  std::int32_t credit = 0;  // the sale or purchase being settled
  bool refund = false;
  double creditAmount = 0;  // the credit's balance due in the user's sign (positive)
  double outOfBalance = 0;  // the part of the credit not yet applied
  double financeCharge = 0;
  double discountsLeft = 0;  // discounts a reversal reopens
  DayNumber date = 0;
  bool dateFlag = false;
  std::string number;  // empty: the next number, taken at recording
  std::string memo;
  std::string payee;  // customer refunds: the name and address the check pays
  std::int32_t chosenAccount = 0;  // a refund's bank account
  std::int32_t undepositedAccount = 0;
  std::int32_t depositChoice = 1;  // vendor refunds: 0 groups with undeposited funds
  TransactionCurrency currency;    // the card's currency, at the settlement's rate
  double recordedRate = 1;         // modes 2 to 4: the rate it was recorded at
  double exchangeAtLoad = 0;       // modes 2 to 4: the exchange difference it was recorded with
  PaymentApplicationSet set;
  PaymentDetailsBlock details;  // customer refunds: how the refund is paid, a card refunded online
  bool detailsChanged = false;  // modes 2 and 3: the details were changed since loading
};

// Empties the entry and says the side's documents may have changed.
void CreditSettlement_Reset(CreditSettlement* s, std::int32_t side);
// A new settlement of the credit, dated date: a negative id refunds it, a
// positive one applies it (the card's open documents fill the set and,
// with preference 742 or 743, the credit is applied to them in order).
// The settlement takes the card's currency at its present rate; a refund
// of a foreign credit goes through the side's linked account of that
// currency (else its first bank account), never undeposited funds. The
// exchange difference takes the credit and every applied amount back to
// the rates they were booked at. False when the credit or its card is gone.
bool CreditSettlement_LoadCredit(CreditSettlement* s, std::int32_t side, std::int32_t signedCredit, DayNumber date);
// Whether the card has an open document (status 1, 2 or 4) to apply to.
bool CreditSettlement_HasOpenDocument(std::int32_t card);
// The amount applied to a document of a new settlement; a recorded one
// and a reversal keep what they apply, as the window offers no amount to
// type there (a move would change a foreign settlement's exchange
// difference and post it again with lines it no longer matches).
void CreditSettlement_SetApplied(CreditSettlement* s, std::int32_t i, double amount);
// The finance charge paid out of the credit: it takes from, or gives back
// to, what is left to apply.
void CreditSettlement_SetFinanceCharge(CreditSettlement* s, double charge);
void CreditSettlement_AutoApply(CreditSettlement* s, bool quiet);
// The settlement's rate (refused for a rate that is not acceptable).
bool CreditSettlement_SetRate(CreditSettlement* s, double rate);
// A recorded settlement shown at another rate or exchange difference than
// it was recorded with: recording posts it again as it stands, even when
// it may no longer be changed otherwise.
bool CreditSettlement_RateChanged(const CreditSettlement& s);
// The account a refund's money goes through.
std::int32_t CreditSettlement_BankAccount(const CreditSettlement& s);
// The number recording will take while none is typed.
std::string CreditSettlement_NextNumber(const CreditSettlement& s);

// Records the entry in one update (a customer refund keeps its payment
// details on its first journal line and, to be refunded to a card
// (processing mode 2), is marked pending and sent to the card service once
// the outermost update has committed); gives the first journal line of
// what was recorded, 0 when nothing was. A recorded settlement (modes 2
// and 3) is not written again: a changed rate posts it again as it stands,
// changed payment details are stored over its own and a card charge is
// sent for it; with none of these it gives its own first line. Refusals:
// part of the credit not applied (20005/3); nothing to settle (20005/5 or
// /4); a document, the credit, the card or the bank account gone; a linked
// account missing; an invalid date; a recorded settlement that changed
// meanwhile. A typed refund check number used before is warned of.
std::int32_t CreditSettlement_Record(CreditSettlement* s);
// Shows the recorded settlement whose journal line is given: mode 2 or 3
// (3 too once an order it was applied to has become an invoice, which then
// refuses erasing and reversing as a payment does).
bool CreditSettlement_LoadRecorded(CreditSettlement* s, std::int32_t line);
// Erases the shown changeable settlement (mode 2) in one update, giving its
// number back; true when it is gone.
bool CreditSettlement_Erase(CreditSettlement* s);
// Turns an unchangeable shown settlement (mode 3) into its reversal.
bool CreditSettlement_BuildReversal(CreditSettlement* s);
