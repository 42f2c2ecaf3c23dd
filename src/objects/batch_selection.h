// The selection of a forms batch: one program-wide set of settings that the
// batch window and the batch filter window edit, naming the form group
// (cheques, sales, purchases, statements, labels, ...), the delivery mode
// and the criteria the batch's records (list 44) must meet, and the form
// type each group prints under the option word.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/dates.h"

constexpr std::int32_t kBatchModePrint = 12;
constexpr std::int32_t kBatchModeEmail = 13;
constexpr std::int32_t kNoFormType = -1;

constexpr std::int32_t kGroupCheques = 0;
constexpr std::int32_t kGroupSales = 1;
constexpr std::int32_t kGroupPurchases = 2;
constexpr std::int32_t kGroupStatements = 3;
constexpr std::int32_t kGroupMailingLabels = 4;
constexpr std::int32_t kGroupCardMerge = 5;
constexpr std::int32_t kGroupEmployeeYearEnd = 6;
constexpr std::int32_t kGroupVendorYearEnd = 7;
constexpr std::int32_t kGroupReceipts = 8;
constexpr std::int32_t kGroupEmployeeForms26 = 9;
constexpr std::int32_t kGroupPayStubs = 10;
constexpr std::int32_t kGroupPaymentNotices = 11;
constexpr std::int32_t kGroupEmployeeForms32 = 12;

// The card type of a selection: 1 customer, 2 vendor, 3 employee,
// 4 personal, 5 all; type n is the card kind n + 14.
constexpr std::int32_t kCardTypeAll = 5;

// Form types 0 to 33 each keep the source of the layout last chosen.
constexpr std::int32_t kBatchLayoutSourceCount = 34;

// The bits of the second form options word.
constexpr int kEmailRowBalancesBit = 0;
constexpr int kAsOfLimitBit = 1;

struct BatchSelection {
  std::int32_t formGroup = -1;
  std::int32_t mode = kBatchModePrint;
  // The form options word (bit fields by mode: sales layout bits 0-3
  // printed, 20-21 e-mailed; purchases 4-5 and 22-23; statement kind 6 and
  // 24; include zero balances 8 and 25; cheque source 12-14; payment
  // notice kind 27-28 and 29-30; the year-end summary forms 7 and 15).
  std::uint32_t options = 0;
  // The second form options word, a working copy of the user's as well:
  // bit 0 the e-mailed statements' running balances (option 1029), bit 1
  // invoice statements limited to their as-of date (option 1041).
  std::uint32_t secondOptions = 0;
  std::int32_t salesStatusChoice = 0;
  std::int32_t purchasesStatusChoice = 0;
  bool useNumberRange = false;
  std::string fromNumber;
  std::string toNumber;
  bool useDateRange = false;
  DayNumber fromDate = 0;
  std::int32_t fromYearEnd = 0;
  DayNumber toDate = 0;
  std::int32_t toYearEnd = 0;
  // Groups 1 to 3: only the chosen customer (or vendor).
  bool oneCustomerOnly = false;
  std::int32_t batchCustomer = 0;
  // Groups 4 to 12: only the chosen card.
  bool oneCardOnly = false;
  std::int32_t batchCard = 0;
  std::int32_t bankAccount = 0;
  // A bank account another window hands the batch of checks it opens
  // (the pay run's cheque account); taken once as the batch opens.
  std::int32_t bankAccountHandOver = 0;
  // The identifier letters as card identifier bits (empty: none asked).
  std::array<std::uint8_t, 4> identifiers{};
  // The custom list entries the cards must hold (0: any).
  std::array<std::int32_t, 3> customLists{};
  // The cards listed by their own facts, each criterion when set: the
  // card's ZIP code begins with the text (any case; every group of cards
  // but statements), and, for mailing labels and card mail merge, the card
  // was last contacted before date 1 and is due to be contacted again by
  // date 2.
  bool useCardText = false;
  std::string cardText;
  bool useCardDate1 = false;
  DayNumber cardDate1 = 0;
  bool useCardDate2 = false;
  DayNumber cardDate2 = 0;
  std::int32_t cardType = kCardTypeAll;
  bool stillToDeliverOnly = false;
  // Vendor year-end forms: only vendors that report (the card's flag at
  // 318).
  bool group7Switch = true;
  // Receipts: the batch window starts on the copies instead of the next
  // receipt number.
  bool group8Switch = false;
  // Cheques: the number the first cheque printed takes (0 keeps theirs).
  std::int32_t nextChequeNumber = 0;
  // Receipts: the number the first receipt printed takes (0 keeps theirs).
  std::int32_t nextReceiptNumber = 0;
  // Raised by the pay run's Print Paychecks while no batch is open: the
  // batch lists paychecks whatever the user's check source, which it does
  // not store; lowered when the batch window closes.
  bool paychequeBatch = false;
  // The layout source (0, 1 standard, 2 custom) last chosen for each form
  // type: a working copy of the user's.
  std::array<std::int16_t, kBatchLayoutSourceCount> layoutSources{};
  // The chosen layout: its position (from 1) in the main form catalogue; 0
  // when none is chosen.
  std::int32_t layoutIndex = 0;
  std::int32_t copies = 1;
  // Employee forms: the text their run requires (at first the company's
  // name, up to 40 characters) and the copies of the form's second part.
  std::string group9Text;
  std::int32_t group9SecondCopies = 1;
  // Sales: the packing slips and shipping labels printed with each sale.
  std::int32_t packingSlipCopies = 0;
  std::int32_t shippingLabelCopies = 0;
};
BatchSelection& CurrentBatchSelection();
// The selection a session's first batch starts from: only what is still
// to be printed or sent, purchases that are orders.
BatchSelection SessionBatchSelection();

// The record type of the group's records: journal records (7), sales and
// purchases (15) or cards (11).
std::int16_t GroupRecordType(std::int32_t group);
bool GroupAllowsEmail(std::int32_t group);
// The option word's bits first..first + count - 1.
std::uint32_t OptionBits(std::uint32_t options, int first, int count);
// 0 vendor payments, 1 spend money, 2 customer refunds (3 names none).
std::int32_t PaymentNoticeKind(const BatchSelection& selection);
// The notice kind of the selection's mode becomes the kind; the cards
// listed follow it (one card chosen is dropped when their type changes).
void SetPaymentNoticeKind(BatchSelection* selection, std::int32_t kind);
// The card type whose custom lists the group's cards are chosen by: 1
// for statements, the selection's card type for mailing labels, card mail
// merge and payment notices, 3 for the employee groups, 2 for vendor
// year-end forms; 0 (none) for the groups that list no cards by them.
std::int32_t CustomListCardType(const BatchSelection& selection);
// Opening the batch for another group: the date and number ranges are
// cleared and the group set; the employee forms of form type 26 start with
// every employee, one copy of each part, and no cheque source; the group after
// them lists only what is still to be delivered again. The same group
// keeps the selection as it is.
void ChangeBatchGroup(BatchSelection* selection, std::int32_t group);
// The cheques a cheque batch lists by the kind of payment they are, 0 for
// every kind; paychecks are kind 4.
constexpr std::uint32_t kChequeSourcePaychecks = 4;
void SetChequeSource(BatchSelection* selection, std::uint32_t source);
std::uint32_t ChequeSourceOf(const BatchSelection& selection);
// The form type the group prints under the selection's options and mode;
// -1 for card mail merge, and for payment notices of a kind that names no
// form.
std::int32_t FormTypeForGroup(const BatchSelection& selection);
