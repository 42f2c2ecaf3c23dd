// The record lists of transactions and recurring transactions for reports,
// built from the current report request (report_list_filters.h says which
// request words the lists read):
// - list 333: the journal lines of the journal the choice names (6 every
//   journal) dated in the range that pass the report's line filters: the
//   number range on the reference, the amount range, the entry-date range
//   (an end of 0 is open), slot 8 on the user and slot 9 on the currency;
//   lines of a transaction kind the user may not see are left out. A
//   choice past 6 takes the lines the signed-on user entered since the
//   company file was opened instead, in the order they were entered.
// - list 433: the card lines of the side's cards (those of slot 0 when it
//   holds any) dated in the range, card by card.
// - list 447: sales (second choice 1), purchases (2) or both, dated after
//   the payments and deposits in the range that refer to them; an order a
//   deposit refers to only while it is still an order.
// - list 453: the orders with an amount that the payments and deposits in
//   the range refer to.
// - list 334: recurring transactions of the kind the choice names (1 to 4:
//   general journal, transfer, spend and receive money; else all four).
// - list 364: recurring sales (report mode 1), purchases (2) or both, of
//   the layout the year choice names (its value - 1; 0 every layout).
// - list 450: both kinds at once, the recurring transactions as negated
//   ids; choices 5 and 6 take only recurring sales or purchases. The
//   templates of slot 0, when it holds any, instead, in the slot's order.
// - list 356: the open lines at the as-of date of the cards or accounts of
//   slot 0, else of every reconciled account of list 10.
// - list 365: each vendor's purchases-journal lines dated in the range,
//   vendor by vendor (those of slot 0 when it holds any).
// - lists 336 and 371: the numbers 1 to 26 and 1 to 14.
// - list 383: the sales, purchases and money entries of the journal the
//   choice names (5 and up: every journal but the inventory journal) dated
//   in the range, of kinds the user may see: a sale's or purchase's item
//   and plain lines within the amount range as negated ids (when its number
//   lies in the number range) followed by the journal line of its freight;
//   the other entries' own lines. Slot 0 takes the card.
// - list 404: each vendor's bill payments (their card lines) in the purchases journal
//   dated in the range (vendors of slot 0, else every vendor by name),
//   within the reference, amount and entry-date ranges, with the memo, the
//   job (slot 4), user (slot 8) and currency (slot 9); the number range and
//   the text range bound the paid bill's number and customer reference.
#pragma once

#include <cstdint>

constexpr std::int16_t kFilteredLinesList = 333;
constexpr std::int16_t kRecurringTransactionsList = 334;
constexpr std::int16_t kNumbersTo26List = 336;
constexpr std::int16_t kOpenLinesList = 356;
constexpr std::int16_t kRecurringDocumentsList = 364;
constexpr std::int16_t kVendorPurchaseLinesList = 365;
constexpr std::int16_t kNumbersTo14List = 371;
constexpr std::int16_t kCardLinesOfSideList = 433;
constexpr std::int16_t kDocumentsAfterPaymentsList = 447;
constexpr std::int16_t kRecurringEntriesList = 450;
constexpr std::int16_t kOrdersOfPaymentsList = 453;
constexpr std::int16_t kSalesAndPurchasesLinesList = 383;
constexpr std::int16_t kVendorPaymentLinesList = 404;

// Installs the builders of the lists above.
void RegisterReportTransactionLists();
