// The working state of the sales window (side 0, kind 26) and of the
// purchases window (side 1, kind 27): each side has at most one window, so
// its document, layout, stage and modes live here rather than in the
// window's slot. Also the rules of layouts and stages that do not need the
// window: which stage a requested one reads as, the layout a receive-items
// opening forces, and the one switch of layout and stage.
#pragma once

#include <cstdint>
#include <string>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

constexpr std::int32_t kSalesWindowKind = 26;
constexpr std::int32_t kPurchasesWindowKind = 27;

// Record modes: a new transaction, a stored one that may change, a stored
// one that may not, the reversal of such a one, a stored quote or order,
// and a stored conversion document (the copy of a received order as
// recorded, or its reversal, written when the order changed), which is
// shown only.
constexpr std::int32_t kRecordModeNew = 0;
constexpr std::int32_t kRecordModeChangeable = 2;
constexpr std::int32_t kRecordModeFixed = 3;
constexpr std::int32_t kRecordModeReversal = 4;  // the reversal of a fixed one, recorded as new
constexpr std::int32_t kRecordModeStoredOrder = 5;  // a stored quote or order, which may change stage
constexpr std::int32_t kRecordModeConversion = 6;

struct SalesWindowState {
  std::int32_t stageAsLoaded = -1;
  std::int32_t stage = 2;
  std::int32_t layout = 0;
  std::int32_t lastLayout = 0;  // the layout the side last used
  std::int32_t entryState = 0;
  std::int32_t recordMode = kRecordModeNew;
  std::int32_t recordId = 0;
  std::int32_t currentLine = 0;
  // The date (and year-end mark) new transactions take: the last one
  // typed or shown; the one before a stored transaction was shown, given
  // back when the window leaves it.
  std::int32_t lastDate = 0;
  std::int32_t lastYearEndFlag = 0;
  std::int32_t previousDate = 0;
  std::int32_t previousYearEndFlag = 0;
  std::int32_t taxInclusive = 0;
  std::int16_t requestedStage = 2;
  std::int16_t previousRequestedStage = -1;
  bool changed = false;
  // The address the ship-to pop-up last chose (0: none yet).
  std::int32_t shipToChoice = 0;
  // The recurring template the document was made from (0: none), and
  // whether the window edits that template rather than using it.
  std::int32_t templateId = 0;
  bool editingTemplate = false;
  // The number the window proposed from the side's counter, which gives
  // way to the next free one when another user records it first.
  std::string proposedNumber;
  SalePurchaseDocument document;
  TransactionCurrency currency;
};

std::int32_t SalesWindow_SideOfKind(std::int32_t kind);
// The record mode of a stored transaction by its stored status: a quote or
// order (status 1 or below) 5, a conversion document (5) 6, any other 2
// while it may change and 3 when not.
std::int32_t SalesWindow_ModeOfStatus(std::int32_t status, bool changeable);
// Whether the paid field shows what has been applied to the stored
// transaction (captioned "Amount Paid") rather than what is paid with a
// new one ("Paid Today").
bool SalesWindow_ShowsAmountApplied(const SalesWindowState& s);
// Whether the window only shows its transaction (modes 3 and 6).
bool SalesWindow_IsShownOnly(std::int32_t recordMode);
// The To Be Printed box over a document's delivery status (0 to be printed,
// 1 to be e-mailed, 2 both, 3 neither): ticked for 0 and 2; turning it
// over keeps the e-mailing (0 and 3, 2 and 1 trade places).
bool SalesWindow_IsToBePrinted(std::int32_t delivery);
std::int32_t SalesWindow_TogglePrinting(std::int32_t delivery);
// The entry state the window's commands follow: 0 a new transaction, 1 a
// stored quote or order being converted, 2 a stored one that may change
// (quotes and orders too), 3 one that may not, 4 a template being edited,
// 5 a reversal, 6 a conversion document.
std::int32_t SalesWindow_EntryState(const SalesWindowState& s);
// Save as Recurring, Use Recurring and Spelling, shown and enabled by the
// entry state: none is offered while receiving items; Save as Recurring
// for states 0 to 3 (a new transaction only once it has changes), Use
// Recurring for a new transaction only, Spelling wherever the lines may
// still be typed (a new transaction once it has a line), so never on a
// transaction that is shown only.
struct SalesCommandState {
  bool shown = false;
  bool enabled = false;
};
struct SalesHeaderCommands {
  SalesCommandState saveRecurring, useRecurring, spelling;
};
SalesHeaderCommands SalesWindow_HeaderCommands(const SalesWindowState& s);
// A stored transaction comes into the window: the date in use is kept to
// be given back, and new transactions take the stored one's date meanwhile.
void SalesWindow_TakeStoredDate(std::int32_t side, std::int32_t date, std::int32_t yearEnd);
SalesWindowState& SalesWindow_State(std::int32_t side);

// The stage the next new transaction takes: a stored value outside 0..3
// reads as 2 and is stored back as 2.
std::int32_t SalesWindow_RequestedStage(std::int32_t side);
void SalesWindow_SetRequestedStage(std::int32_t side, std::int32_t value);

// The layout a new window opens in: the side's last one, except that a
// purchase opened to receive items is always in the item layout, and the
// time-billing layout needs the time-billing resources (sales only).
std::int32_t SalesWindow_OpeningLayout(std::int32_t side, bool timeBillingAvailable);

// Changes the side's layout and stage; receiving items exists only in the
// item layout, so another layout turns stage 3 into stage 1. The document,
// when there is one, takes both.
void SalesWindow_SetLayoutAndStage(std::int32_t side, std::int32_t stage, std::int32_t layout);

// The window leaves the stored transaction or reversal it shows: the date
// in use before it was shown comes back for new transactions.
void SalesWindow_GiveBackDate(std::int32_t side);

// Empties the side's document for a new transaction at the side's stage
// and layout, dated as the last one, with one empty line (after giving
// back the date when the window left a stored transaction).
void SalesWindow_NewTransaction(std::int32_t side);
