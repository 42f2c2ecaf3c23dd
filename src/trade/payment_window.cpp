// The Receive Payments and Pay Bills windows (see payment_window.h).
#include "trade/payment_window.h"

#include <algorithm>
#include <cmath>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "ledger/account_checks.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/user_restrictions.h"
#include "objects/window_messages.h"
#include "trade/card_result_window.h"
#include "trade/card_reversal.h"
#include "trade/payment_credits.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Drives two payment entry windows from one class: side 0 takes money from customers, side 1 pays
// vendors' bills. Each side has one controller and one static PaymentEntry, and the fields are
// drawn from that entry. Opening fills the entry; edits pass from OnFieldEditBegin through
// OnFieldEditEnd to CommitHeader or CommitCell, which change it, and RefreshRows then resets field
// states and redraws. The entry's mode steers the rest: 0 is a new payment, 2 a recorded one that
// can be changed, 3 a recorded one that cannot, and 4 a reversal. Record stores the entry, and
// OnClose blanks it.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 151;
constexpr std::int16_t kCardLookupList = 173;  // + side: customers, vendors
constexpr std::int16_t kStatusTexts = 534;      // + side
constexpr std::int16_t kItemNoAccount = 24;
constexpr std::int16_t kItemExchangeCaption = 34;
constexpr std::int16_t kItemAccountCurrency = 35;
constexpr std::int16_t kItemAmountsIn = 36;
constexpr std::int16_t kItemDiscountBeyondTerms = 37;
constexpr std::int16_t kItemDiscountWithoutTerms = 38;
constexpr std::int16_t kItemDocumentNoun = 12;  // 20008, - side: invoice, bill
constexpr std::int16_t kEditItemFirst = 7;      // 20009/7 to /10 by mode
constexpr std::int16_t kDateRestrictionNoun = 6;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kNumberLength = 8;
constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kChequeFormType = 0;
constexpr std::int32_t kPurchasesMenu = 11;
constexpr std::int32_t kPrintChequesCommand = 11;
constexpr std::int16_t kItemPrintRestricted = 21;
constexpr std::int16_t kItemNothingToPrint = 14;
constexpr std::int16_t kItemNoChequeAccount = 15;
constexpr std::int16_t kItemRecordedBeforePrinting = 16;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kPayeeLength = 255 * 4 + 6;
constexpr std::int32_t kModeRows = 5;
constexpr std::int32_t kRoleUndeposited = 4;
// Indexed by side: linked-account role 7 supplies the account for money received, role 13 the one
// bills are paid from.
constexpr std::int32_t kRolePaymentAccount[2] = {7, 13};
constexpr std::int16_t kPrefChoiceOnOpen = 860;
constexpr std::int16_t kItemCardGone = 17;     // + side
constexpr std::int16_t kItemPaymentGone = 19;  // + side
constexpr std::int16_t kMessageBeforeClosing = 1;

// The first row serves Receive Payments, the second Pay Bills. The values fill PaymentFieldIds in
// its declaration order, and the two rows do not ascend alike (224 comes before 221), so
// reordering the struct's members would silently swap fields.
const PaymentFieldIds kFieldIds[2] = {{211, 212, 213, 214, 216}, {224, 221, 222, 223, 226}};

// Zero gives an empty text here, for fields and cells that should look blank until something is
// entered; Money is the variant that prints the zero.
sys::CString Amount(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }
sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

// The number recording will take while none is typed: the account's next
// check, or the next customer or bill payment number.
sys::CString NextNumberText(const PaymentEntry& e) {
  // Side 0 asks for number series 4 and side 1 for series 3. Entries marked as cheques number by
  // account instead, so their next number changes when the account does.
  if (!e.cheque) return FormatNextDocumentNumber(4 - e.side).c_str();
  char text[16];
  NextFreeNumberText(e.account, text, sizeof text);
  return text;
}

// Creates the side's controller on first use and keeps it in the slot for its window kind, so
// later calls get the same object with its state. The cast relies on these two slots holding
// nothing but a PaymentWindow.
PaymentWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(kReceivePaymentsKind + side);
  if (*slot == nullptr) *slot = new PaymentWindow(side);
  return static_cast<PaymentWindow*>(*slot);
}

// True for an existing account that is not a header. Account 0 and a record that cannot be used
// both give false. The header flag is copied out before the release, because the record pointer
// must not be read afterwards.
bool UsableAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

}  // namespace

const PaymentFieldIds& PaymentFields(std::int32_t side) { return kFieldIds[side]; }

// One waiting document per side, 0 when there is none. It is static so that another window can
// leave it before this one opens; PayDocumentLeft takes it and sets it back to 0.
std::int32_t& DocumentToPay(std::int32_t side) {
  static std::int32_t documents[2] = {};
  return documents[side];
}

void Payments_SetDocumentToPay(std::int32_t side, std::int32_t document) { DocumentToPay(side) = document; }

// A single hand-over shared by both sides, so a second one replaces the first.
// TakeReceiptHandedOver compares its card with the card shown to decide whether it applies.
ReceiptHandOver& PendingReceipt() {
  static ReceiptHandOver receipt;
  return receipt;
}

void Payments_SetReceiptHandOver(const ReceiptHandOver& handOver) { PendingReceipt() = handOver; }

// The entry is static, not a member of the controller, so it can be read while no window is open,
// as the chosen-account callback registered below does. Each side can therefore show one payment
// at a time.
PaymentEntry& ShownPayment(std::int32_t side) {
  static PaymentEntry entries[2];
  return entries[side];
}

PaymentWindow::PaymentWindow(std::int32_t side)
    : WindowController(kReceivePaymentsKind + side, kFieldIds[side].card, kFieldIds[side].memo), side_(side) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t PaymentWindow::OnOpen() {
  const std::int32_t kind = kReceivePaymentsKind + side_;
  // Read before the call that opens the window, since afterwards the kind would count as open
  // either way. A window that was already open is only brought back by that call, and its payment
  // is left as it stands.
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  choiceAccount_ = GetLinkedAccount(kRolePaymentAccount[side_], 0);
  // The window already exists at this point, so it is closed by a posted event, and the failure
  // flag with the 0 result tells OnOpenWithRecord not to go on and fill it.
  if (!UsableAccount(choiceAccount_)) {
    AlertFromStringList(kPaymentWindowTexts, kItemNoAccount);
    PostAppEvent(kCloseKindQueue, kind);
    ProgramFailureFlag = 1;
    return 0;
  }
  // The sales side sends money to undeposited funds when preference 860 says so.
  choice_ = side_ == 0 && GetPreferenceValue(kPrefChoiceOnOpen) != 0 && GetLinkedAccount(kRoleUndeposited, 0) != 0 ? 0 : 1;
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  closeAfterRecording_ = false;
  // Each opening starts at today. After that, ShowNewPayment reuses the date of the last new
  // payment, which spares retyping it when a batch of older payments is entered.
  savedDate_ = TodayDayNumber;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  // The account is shown either as a number with a name beside it or as one field chosen by name.
  // The two layouts are hidden in opposition, so exactly one of them appears.
  for (const std::int32_t id : {kPaymentAccountField, kPaymentAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  }
  SetFieldHiddenById(kPaymentAccountByNameField, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  ShowNewPayment(0);
  return 1;
}

// Gives the undeposited funds account on the sales side when choice_ is 0, otherwise
// choiceAccount_. Because choiceAccount_ is kept while undeposited funds are selected, switching
// the radio back restores the account used before.
std::int32_t PaymentWindow::AccountInUse() const {
  if (side_ == 0 && choice_ == 0) return GetLinkedAccount(kRoleUndeposited, 0);
  return choiceAccount_;
}

void PaymentWindow::ShowNewPayment(std::int32_t card) {
  PaymentEntry& e = ShownPayment(side_);
  PaymentEntry_New(&e, side_, AccountInUse(), savedDate_ != 0 ? savedDate_ : TodayDayNumber);
  e.cheque = side_ == 1;
  // The document list belongs to the card shown before, so the card in the list settings and the
  // list itself are dropped before a new card is set.
  DocumentListSettingsNow().paymentCard[side_] = 0;
  FreeRecordList(static_cast<std::int16_t>(kReceivePaymentsList + side_));
  if (card != 0) PaymentEntry_SetCard(&e, card);
  // Runs before RefreshAll because it can change the account and the undeposited choice, and both
  // the radio buttons and the account fields are drawn from them.
  TakeCardCurrency();
  changed_ = false;
  RefreshAll();
  // With the card already known, typing starts at the amount; otherwise the card has to be chosen
  // first, as the amount field is disabled without one.
  BeginEditField(card != 0 ? kFieldIds[side_].amount : kFieldIds[side_].card);
}

// n below 0: a new payment for card -n; above 0: the recorded payment of
// that journal line.
std::int32_t PaymentWindow::OnOpenWithRecord(std::int32_t n, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (n == 0) return OnOpen();
  const std::int32_t kind = kReceivePaymentsKind + side_;
  if (IsKindOpen(kind)) {
    OpenControllerWindow(kind);
    // An edit that cannot be accepted keeps the present payment on screen. The result is still 1,
    // because the window is open even though the requested record was not shown.
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      ConfirmForCurrentWindow(false);
      if (ProgramFailureFlag != 0) return 1;
    }
  } else {
    if (OnOpen() == 0) return 0;
    // Set after OnOpen, which resets it to false. A window opened just for this record closes once
    // it is recorded; one that was already open moves on to a blank payment.
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  if (n < 0) {
    // A document or receipt handed over comes with its own amount.
    const bool handedOver = DocumentToPay(side_) != 0 || PendingReceipt().card != 0;
    ShowNewPayment(-n);
    if (!handedOver) OfferCardCredits();
    // Both hand-overs are tried after the card is set, since the receipt is compared with the
    // entry's card. Each call also clears what was left, so nothing waits for the next card.
    PayDocumentLeft();
    TakeReceiptHandedOver();
  } else {
    ShowRecorded(n);
  }
  return 1;
}

// A document left by another window is paid in full and scrolled into view;
// it is forgotten either way.
void PaymentWindow::PayDocumentLeft() {
  const std::int32_t document = DocumentToPay(side_);
  // Cleared before the early return, so a document that cannot be paid here is not tried again the
  // next time a card is opened.
  DocumentToPay(side_) = 0;
  PaymentEntry& e = ShownPayment(side_);
  if (document == 0 || !PaymentEntry_PayOneDocument(&e, document)) return;
  changed_ = true;
  if (ScrollListToRow(kGrid, PaymentSet_IndexOf(e.set.documents, document))) RefreshRows(false);
  RefreshRows();
  BeginEditField(kFieldIds[side_].amount);
}

// A receipt handed over for the card shown becomes the new payment; it is
// forgotten either way.
void PaymentWindow::TakeReceiptHandedOver() {
  // Copied by value because the shared hand-over is blanked on the next line, before the card is
  // compared.
  const ReceiptHandOver receipt = PendingReceipt();
  PendingReceipt() = ReceiptHandOver{};
  PaymentEntry& e = ShownPayment(side_);
  // Card 0 means that nothing was handed over. A receipt for a different card is dropped, not
  // applied to the card shown.
  if (receipt.card == 0 || receipt.card != e.card) return;
  if (receipt.account != 0) e.account = receipt.account;
  PaymentEntry_SetDate(&e, receipt.date);
  e.dateFlag = receipt.dateFlag;
  // An empty number or memo in the hand-over leaves the entry's own value, so the next free number
  // is still offered when the receipt had none.
  if (!receipt.number.empty()) e.number = receipt.number;
  if (!receipt.memo.empty()) e.memo = receipt.memo;
  if (side_ == 0) e.replacesReceipt = receipt.replacesReceipt;
  PaymentEntry_SetAmount(&e, receipt.amount, true);
  changed_ = true;
  RefreshRows();
  BeginEditField(kFieldIds[side_].amount);
}

// Runs for a new payment only. When the offer reports that credits were taken, the listed balances
// are out of date, so the list is freed and the entry reads its documents again before everything
// is redrawn.
void PaymentWindow::OfferCardCredits() {
  PaymentEntry& e = ShownPayment(side_);
  if (e.mode != 0 || !Payments_OfferCardCredits(side_, e.card)) return;
  FreeRecordList(static_cast<std::int16_t>(kReceivePaymentsList + side_));
  PaymentEntry_RefreshDocuments(&e);
  RefreshAll();
}

void PaymentWindow::ShowRecorded(std::int32_t line) {
  PaymentEntry& e = ShownPayment(side_);
  // The date of a new payment being left is kept for the next new one. This has to happen before
  // the load, which overwrites the entry.
  if (e.mode == 0) savedDate_ = e.date;
  // A line that does not load, or that belongs to the other side, ends in a blank new payment, so
  // a half-loaded entry is not left on screen.
  if (!PaymentEntry_Load(&e, line) || e.side != side_) {
    ShowNewPayment(0);
    return;
  }
  TakeCardCurrency();
  changed_ = false;
  RefreshAll();
  // Mode 3 has no editable fields, so focus goes to the default button and the keyboard still has
  // somewhere to act.
  if (e.mode == 3) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kFieldIds[side_].date);
  }
}

// The window holds the payment's currency, which names its amounts. A card
// in a foreign currency takes the money to or from its currency's account,
// never to undeposited funds; a local card with the undeposited choice
// keeps that account.
void PaymentWindow::TakeCardCurrency() {
  PaymentEntry& e = ShownPayment(side_);
  const std::int32_t kind = kReceivePaymentsKind + side_;
  TransactionCurrency held = e.currency;
  // Only the copy is stamped with the window's kind; the entry's own currency record stays as it
  // was.
  held.windowKind = kind;
  TransactionCurrency_StoreInWindow(held, kind);
  // Only a new payment may have its account switched below. A recorded payment or a reversal keeps
  // the account it was loaded with.
  if (e.mode != 0) return;
  // A new payment without a card is local: a foreign account gives way.
  if (!Payments_AccountFitsCurrency(choiceAccount_, e.currency.currency)) {
    choiceAccount_ = Payments_AccountForCurrency(side_, e.currency.currency);
    e.account = AccountInUse();
  }
  if (TransactionCurrency_IsActive(e.currency)) choice_ = 1;
  if (choice_ == 1) {
    choiceAccount_ = e.account;
  } else {
    e.account = AccountInUse();
  }
}

void PaymentWindow::OnActivateNotice() {
  // The notice can arrive while another window is current, and the helpers work on CurrentWindow.
  // It is therefore pointed at this window for the call and then restored; a negative index means
  // this window is not open.
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = ControllerWindowIndex();
  if (CurrentWindow >= 0) TakeWindowRate();
  CurrentWindow = saved;
}

// The currency buttons open the window's currency and rate; a new rate
// confirmed there becomes the payment's, and the exchange difference is
// worked out again at it. The buttons follow the multiple-currency switch.
void PaymentWindow::TakeWindowRate() {
  UpdateWindowCurrencyControls(CurrentWindow);
  PaymentEntry& e = ShownPayment(side_);
  const TransactionCurrency* held = GetWindowTransactionCurrency(CurrentWindow);
  if (held == nullptr || !TransactionCurrency_IsActive(e.currency)) return;
  // A different currency or an unchanged rate means there is nothing to take. Without this test,
  // merely activating the window would mark the payment as changed.
  if (held->currency != e.currency.currency || held->rate == e.currency.rate) return;
  if (!PaymentEntry_SetRate(&e, held->rate)) return;
  changed_ = true;
  RefreshRows();
  InvalidateWindowClient(CurrentWindow);
}

// --- Layout by mode ------------------------------------------------------------------------

void PaymentWindow::RefreshAll() {
  RefreshButtons();
  RefreshRows();
  // SetEraseItemText also hands its text back to the caller. Only its effect on the Edit menu is
  // wanted here, so the text is discarded.
  sys::CString text;
  SetEraseItemText(text);
}

void PaymentWindow::RefreshButtons() {
  const PaymentEntry& e = ShownPayment(side_);
  ShowModeButtonRow(e.mode, kModeRows);
  // The choice between a bank account and undeposited funds is offered on new local-currency
  // receipts only. In other cases both buttons are hidden, though their check marks still follow
  // choice_.
  const bool radios = side_ == 0 && e.mode == 0 && !TransactionCurrency_IsActive(e.currency);
  SetItemVisible(kPaymentWindowDetailsButton, side_ == 0 ? 1 : 0);
  SetItemVisible(kPaymentToAccountRadio, radios ? 1 : 0);
  SetItemVisible(kPaymentUndepositedRadio, radios ? 1 : 0);
  SetItemCheck(kPaymentToAccountRadio, choice_ == 1 ? 1 : 0);
  SetItemCheck(kPaymentUndepositedRadio, choice_ == 0 ? 1 : 0);
}

std::int32_t PaymentWindow::RowOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kPaymentColumns, cellId);
}

// The discount and amount applied of a listed document are typed while
// the payment is new; the header while it may be changed.
void PaymentWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const PaymentEntry& e = ShownPayment(side_);
  const std::int32_t count = PaymentSet_Count(e.set);
  SetControlData(kGrid, count);
  const bool isNew = e.mode == 0 || e.mode == 4;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // RowOfCell gives the list row now shown in the cell, while the column comes from the id
    // alone: ids run across a row, so kGridFirstCellId + kPaymentColumns + 2 is column 2 of the
    // second visible row.
    const std::int32_t row = RowOfCell(id);
    const std::int32_t column = (id - kGridFirstCellId) % kPaymentColumns;
    const bool listed = row >= 0 && row < count;
    const bool typed = column == kPaymentColumnDiscount || column == kPaymentColumnApplied;
    SetFieldState(i, listed ? 1 : 0, listed && typed && e.mode == 0 ? 1 : 0, 0, CurrentWindow);
  }
  const PaymentFieldIds& ids = kFieldIds[side_];
  // Mode 3 locks the header. In modes 2 and 4 the number, date, memo and payee stay open, but the
  // card, account and amount do not, since those are enabled in mode 0 alone.
  const bool header = e.mode != 3;
  const bool foreign = TransactionCurrency_IsActive(e.currency);
  const struct {
    std::int32_t id;
    bool enabled;
  } states[] = {{ids.card, e.mode == 0},
                {kPaymentAccountField, e.mode == 0 && choice_ == 1},
                {kPaymentAccountByNameField, e.mode == 0 && choice_ == 1},
                {ids.number, header && e.card != 0},
                {ids.date, header && e.card != 0},
                {ids.amount, e.mode == 0 && e.card != 0},
                {ids.memo, header && e.card != 0},
                {kPaymentPayeeField, header && e.card != 0},
                {kPaymentFinanceChargeField, isNew && e.mode == 0 && e.card != 0},
                {kPaymentExchangeField, foreign && e.mode != 3 && e.mode != 4}};
  for (const auto& s : states) {
    // The table covers both sides, and a field that the current window lacks gives a negative
    // index and is passed over.
    const std::int32_t i = FindFieldIndexById(s.id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, s.enabled ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kPaymentExchangeField, kPaymentExchangeCaptionField}) {
    SetFieldHiddenById(id, foreign ? 0 : 1, 0, CurrentWindow);
  }
  // The currency code follows the multiple-currency switch, unlike the exchange fields above,
  // which follow the payment's own currency. A local payment therefore still says what its amounts
  // are in.
  SetFieldHiddenById(kPaymentCurrencyCodeField, IsMultiCurrencyEnabled() ? 0 : 1, 0, CurrentWindow);
  SetItemEnabled(kPaymentPayAllButton, e.mode == 0 && e.card != 0 ? 1 : 0);
  // Callers pass false when they need only the field states and row count brought up to date, as
  // LoadList does.
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString PaymentWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(RowOfCell(fieldId), (fieldId - kGridFirstCellId) % kPaymentColumns);
}

sys::CString PaymentWindow::HeaderText(std::int32_t fieldId) const {
  const PaymentEntry& e = ShownPayment(side_);
  const PaymentFieldIds& ids = kFieldIds[side_];
  if (fieldId == ids.card) return e.card != 0 ? Card_GetName(e.card) : sys::CString();
  if (fieldId == ids.number) {
    // The suggested number is only drawn. e.number stays empty, so the edit opens blank and the
    // suggestion can move on if another payment takes that number first.
    return e.number.empty() && e.mode == 0 && e.card != 0 ? NextNumberText(e) : sys::CString(e.number.c_str());
  }
  if (fieldId == ids.date) return e.date != 0 ? FormatDate(e.date, e.dateFlag ? 1 : 0) : sys::CString();
  if (fieldId == ids.amount) return Amount(e.amount);
  if (fieldId == ids.memo) return e.memo.c_str();
  const double applied = PaymentSet_TotalApplied(e.set);
  switch (fieldId) {
    case kPaymentAccountField: return e.account != 0 ? Account_GetNumberText(e.account, true) : sys::CString();
    case kPaymentAccountNameField:
    case kPaymentAccountByNameField: return e.account != 0 ? Account_GetName(e.account) : sys::CString();
    case kPaymentPayeeField: return e.payee.c_str();
    case kPaymentFinanceChargeField: return e.card != 0 ? Money(e.financeCharge) : sys::CString();
    case kPaymentTotalAppliedField: return Money(applied);
    case kPaymentTotalField: return Money(e.amount);
    case kPaymentOutOfBalanceField: return Money(e.outOfBalance);
    case kPaymentExchangeField:
      return TransactionCurrency_IsActive(e.currency) ? Money(e.set.exchangeDifference) : sys::CString();
    case kPaymentExchangeCaptionField: return GetIndString(kPaymentWindowTexts, kItemExchangeCaption);
    case kPaymentCurrencyCodeField:
      return NewListStringParams2(kPaymentWindowTexts, kItemAmountsIn, GetCurrencyText(e.currency.currency, true).c_str(),
                                  "", "", "");
    default: return {};
  }
}

sys::CString PaymentWindow::CellText(std::int32_t row, std::int32_t column) const {
  const PaymentEntry& e = ShownPayment(side_);
  if (row < 0 || row >= PaymentSet_Count(e.set)) return {};
  const std::int32_t id = e.set.documents[static_cast<std::size_t>(row)];
  // The set holds document ids only, and the rest is read afresh for each cell. A document that
  // can no longer be found leaves its cells blank.
  const PaymentDocument d = PaymentDocument_Read(id);
  if (!d.found) return {};
  const double discount = e.set.discount[static_cast<std::size_t>(row)];
  switch (column) {
    case kPaymentColumnNumber: return Document_GetNumber(id).c_str();
    // Status values start at 0 and the list items at 1, so status 0 takes item 1.
    case kPaymentColumnStatus: return GetIndString(static_cast<std::int16_t>(kStatusTexts + side_), d.status + 1);
    case kPaymentColumnDate: return FormatDate(d.date, 0);
    case kPaymentColumnBalance: return e.mode == 0 ? Money(NegateIf(side_, d.balance)) : sys::CString();
    // Discounts are held with the side's sign and shown positive: on a receipt, a held -5.00 is
    // drawn as 5.00, while on a bill 5.00 is held and drawn as it is. DiscountAccepted makes the
    // same conversion before comparing.
    case kPaymentColumnDiscount: return Amount(NegateIf(side_ == 0, discount));
    case kPaymentColumnOwed: return e.mode == 0 ? Money(PaymentSet_DueAfterDiscount(side_, row, e.set)) : sys::CString();
    case kPaymentColumnApplied: return Amount(e.set.applied[static_cast<std::size_t>(row)]);
    default: return {};
  }
}

std::int32_t PaymentWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const PaymentFieldIds& ids = kFieldIds[side_];
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is skipped because its edit control shows the text; drawing
    // underneath would show the old value around it. Hidden fields and the one the grid is aligned
    // to get no text either.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kPaymentColumns : -1;
    // Columns from the balance onwards are amounts and align right, and header fields get column
    // -1 so they fail that test. The last part relies on the totals having consecutive ids; a text
    // field numbered among them would align right too.
    const bool right = column >= kPaymentColumnBalance || field.id == ids.amount ||
                       field.id == kPaymentFinanceChargeField ||
                       (field.id >= kPaymentTotalAppliedField && field.id <= kPaymentOutOfBalanceField);
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t PaymentWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

// Another window changed the card's documents: the set follows the list.
std::int32_t PaymentWindow::RefreshList(std::int32_t) {
  PaymentEntry& e = ShownPayment(side_);
  // Only a new payment follows the card's current documents. A recorded one keeps the set it was
  // loaded with.
  if (e.mode == 0 && e.card != 0) PaymentEntry_RefreshDocuments(&e);
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t PaymentWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  if (PassesDiscountCell(fieldId)) {
    // Going backwards, the skip continues to the field before. Going forwards it lands on the
    // amount applied in the same row, because only the distance between the two columns is added
    // to the id.
    if (NavigationState == kNavigationShiftTab) return MoveFocusToNextField();
    const std::int32_t applied = fieldId + kPaymentColumnApplied - kPaymentColumnDiscount;
    FocusFieldInWindow(applied, 1, CurrentWindow);
    return BeginEditField(applied);
  }
  return BeginEditField(fieldId);
}

// Tab, Shift+Tab and Enter pass the discount of a document that gives none
// on the payment's date, so that an amount typed next goes to the amount
// applied and never into a discount by mistake; a click still reaches it.
bool PaymentWindow::PassesDiscountCell(std::int32_t fieldId) const {
  if ((fieldId - kGridFirstCellId) % kPaymentColumns != kPaymentColumnDiscount) return false;
  if (NavigationState != kNavigationTab && NavigationState != kNavigationShiftTab &&
      NavigationState != kNavigationEnter) {
    return false;
  }
  const PaymentEntry& e = ShownPayment(side_);
  const std::int32_t row = RowOfCell(fieldId);
  return row >= 0 && row < PaymentSet_Count(e.set) && e.set.discount[static_cast<std::size_t>(row)] == 0;
}

// A discount above what the document's terms give on the payment's date
// (nothing, on terms without one) is asked about; declined, the cell goes
// back to the discount it had.
bool PaymentWindow::DiscountAccepted(std::int32_t row, double shown) {
  const PaymentEntry& e = ShownPayment(side_);
  const std::int32_t document = e.set.documents[static_cast<std::size_t>(row)];
  const double before = NegateIf(side_ == 0, e.set.discount[static_cast<std::size_t>(row)]);
  const double offered = RoundToDecimals(2, NegateIf(side_ == 0, Document_EarlyPaymentDiscount(document, e.date)));
  // With 10.00 offered, 8.00 passes at once and 12.00 is asked about. A 12.00 accepted earlier
  // passes when the cell is left unchanged, so the question is not repeated on each visit.
  if (shown <= offered || shown == before) return true;
  const sys::CString noun = GetIndString(kPaymentTexts, static_cast<std::int16_t>(kItemDocumentNoun - side_));
  const std::int16_t question = offered == 0 ? kItemDiscountWithoutTerms : kItemDiscountBeyondTerms;
  if (AskQuestion(noun.c_str(), Document_GetNumber(document).c_str(), Money(offered).c_str(), Money(shown).c_str(),
                  kPaymentWindowTexts, question, 0, -1, false)) {
    return true;
  }
  // The edit gets its former amount back, and the failure flag makes OnFieldEditEnd return 0, so
  // the person stays in the cell and the typed discount is not stored.
  EditString = Amount(before);
  ProgramFailureFlag = 1;
  return false;
}

bool PaymentWindow::EditCell(std::int32_t row, std::int32_t column) {
  if (row < 0 || row >= PaymentSet_Count(ShownPayment(side_).set)) return false;
  // Cells exist only for the rows on screen, so the row is scrolled into view before its cell is
  // looked up. A cell of 0 means the row has none, and no edit begins.
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kPaymentColumns, row, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t PaymentWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  PaymentEntry& e = ShownPayment(side_);
  const PaymentFieldIds& ids = kFieldIds[side_];
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  if (id == ids.card) {
    // The field handlers take 1 here to load the edit and 0 in CommitHeader to read it back. A
    // change to a length, noun or lookup list must be made in both places.
    CardField_HandleNoNew(1, e.card, static_cast<std::int16_t>(kCardLookupList + side_), &out);
  } else if (id == ids.number) {
    sys::CString number = e.number.c_str();
    TextField_Handle(1, &number, 1, kNumberLength);
    AllowTextKeys(kNumberLength);
  } else if (id == ids.date) {
    std::int32_t yearEnd = e.dateFlag ? 1 : 0;
    DateField_HandleValidated(1, &e.date, &yearEnd, kDateRestrictionNoun);
  } else if (id == ids.amount) {
    AllowAmountKeys(kAmountKeys, 2, false);
    // An amount not yet applied is offered as what the documents take.
    const double proposed = e.outOfBalance != 0 ? RoundToDecimals(2, e.amount - e.outOfBalance) : e.amount;
    // With 100.00 entered and 20.00 unapplied, 80.00 is offered. With all 100.00 unapplied the
    // result is 0.00, so 100.00 stays. With no amount yet and 80.00 already applied, the
    // out-of-balance is -80.00 and 80.00 is offered.
    EditString = Amount(proposed > 0 ? proposed : e.amount);
  } else if (id == ids.memo || id == kPaymentPayeeField) {
    sys::CString value = id == ids.memo ? e.memo.c_str() : e.payee.c_str();
    TextField_Handle(1, &value, id == ids.memo ? 1 : 4, id == ids.memo ? kMemoLength : kPayeeLength);
  } else if (id == kPaymentAccountField || id == kPaymentAccountByNameField) {
    AccountField_Handle(1, choiceAccount_, -1, &out, "", false, false);
  } else if (id == kPaymentExchangeField) {
    AllowAmountKeys(kAmountKeys, 2, true);
    EditString = Amount(e.set.exchangeDifference);
  } else if (id == kPaymentFinanceChargeField) {
    AllowAmountKeys(kAmountKeys, 2, false);
    // What is left unapplied is offered only to a person who clicks the
    // field: passing through it by Tab or Enter must not charge it.
    const double proposed = RoundToDecimals(2, e.financeCharge + e.outOfBalance);
    // With no charge and 15.00 unapplied, a click offers 15.00, while arriving by Tab leaves the
    // field empty. A charge already entered is shown unchanged in either case.
    const bool offer = e.financeCharge == 0 && proposed > 0 && NavigationState < kNavigationForwardArrow;
    EditString = Amount(offer ? proposed : e.financeCharge);
  } else {
    const std::int32_t row = RowOfCell(id);
    if (row < 0 || row >= PaymentSet_Count(e.set)) return 0;
    const std::size_t r = static_cast<std::size_t>(row);
    AllowAmountKeys(kAmountKeys, 2, true);
    switch ((id - kGridFirstCellId) % kPaymentColumns) {
      case kPaymentColumnDiscount: EditString = Amount(NegateIf(side_ == 0, e.set.discount[r])); break;
      case kPaymentColumnApplied: {
        // An empty cell offers what is left, up to what the document owes.
        const double left = std::max(0.0, RoundToDecimals(2, e.set.applied[r] + e.outOfBalance));
        const double owed = PaymentSet_DueAfterDiscount(side_, row, e.set);
        // With 50.00 left and 30.00 owed the cell offers 30.00; with 20.00 left it offers 20.00.
        // An amount already applied is shown as it is, not topped up.
        EditString = Amount(e.set.applied[r] != 0 ? e.set.applied[r] : std::min(left, owed));
        break;
      }
      default: return 0;
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// Each branch reads one field back and stores it through the entry. Returning early leaves
// changed_ as it was, while reaching the end marks the payment as changed, so a new branch must
// return when nothing differs.
void PaymentWindow::CommitHeader(std::int32_t fieldId) {
  PaymentEntry& e = ShownPayment(side_);
  const PaymentFieldIds& ids = kFieldIds[side_];
  std::int32_t out = 0;
  if (fieldId == ids.card) {
    CardField_HandleNoNew(0, e.card, static_cast<std::int16_t>(kCardLookupList + side_), &out);
    // Clearing the field or choosing the same card changes nothing, which keeps the amounts
    // already applied to the present card's documents.
    if (ProgramFailureFlag != 0 || out == e.card || out == 0) return;
    PaymentEntry_SetCard(&e, out);
    // The currency comes after the card because it is read from the entry, and the window is
    // redrawn before credits are offered, so the person sees the new card when asked.
    TakeCardCurrency();
    RefreshAll();
    OfferCardCredits();
  } else if (fieldId == ids.number) {
    sys::CString number = e.number.c_str();
    TextField_Handle(0, &number, 1, kNumberLength);
    // Trailing blanks are cut, so a number of spaces only becomes empty and the next free number
    // is taken again.
    number.TrimRight();
    if (e.number == number.c_str()) return;
    e.number = number.c_str();
  } else if (fieldId == ids.date) {
    const DayNumber before = e.date;
    // The handler works on a copy, so a refused date does not reach e.date, and
    // PaymentEntry_SetDate still finds the old date in the entry.
    DayNumber date = e.date;
    std::int32_t yearEnd = e.dateFlag ? 1 : 0;
    DateField_HandleValidated(0, &date, &yearEnd, kDateRestrictionNoun);
    e.dateFlag = yearEnd != 0;
    if (ProgramFailureFlag != 0 || date == before) return;
    PaymentEntry_SetDate(&e, date);
  } else if (fieldId == ids.amount) {
    const double amount = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
    if (amount == e.amount) return;
    PaymentEntry_SetAmount(&e, amount, false);
  } else if (fieldId == ids.memo || fieldId == kPaymentPayeeField) {
    const bool memo = fieldId == ids.memo;
    sys::CString text = memo ? e.memo.c_str() : e.payee.c_str();
    TextField_Handle(0, &text, memo ? 1 : 4, memo ? kMemoLength : kPayeeLength);
    text.TrimRight();
    std::string& target = memo ? e.memo : e.payee;
    if (target == text.c_str()) return;
    target = text.c_str();
  } else if (fieldId == kPaymentAccountField || fieldId == kPaymentAccountByNameField) {
    AccountField_Handle(0, choiceAccount_, -1, &out, "", false, false);
    if (ProgramFailureFlag != 0 || out == choiceAccount_) return;
    if (!UsableAccount(out)) {
      ShowLookupListInstead();
      return;
    }
    // The account must suit the payment's currency. choiceAccount_ is assigned only after both
    // checks, so a refused account leaves the former one in force while the lookup list is shown.
    if (!Payments_AccountFitsCurrency(out, e.currency.currency)) {
      AlertFromStringList(kPaymentWindowTexts, kItemAccountCurrency);
      ShowLookupListInstead();
      return;
    }
    choiceAccount_ = out;
    e.account = AccountInUse();
    // Cheque numbers run by account, so a number typed for the old account is dropped and the new
    // account's next one is suggested.
    if (e.cheque) e.number.clear();
  } else if (fieldId == kPaymentFinanceChargeField) {
    PaymentEntry_SetFinanceCharge(&e, ParseDouble(EditString.c_str(), 2));
  } else if (fieldId == kPaymentExchangeField) {
    const double difference = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
    if (difference == e.set.exchangeDifference) return;
    PaymentEntry_SetExchangeDifference(&e, difference);
  } else {
    return;
  }
  changed_ = true;
}

void PaymentWindow::CommitCell(std::int32_t row, std::int32_t column) {
  PaymentEntry& e = ShownPayment(side_);
  if (row < 0 || row >= PaymentSet_Count(e.set)) return;
  const double value = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
  if (column == kPaymentColumnApplied) {
    if (value == e.set.applied[static_cast<std::size_t>(row)]) return;
    PaymentEntry_SetApplied(&e, row, value);
  } else if (column == kPaymentColumnDiscount) {
    // A declined discount has already set the failure flag and restored the edit, so the entry is
    // left alone and the cell remains open.
    if (!DiscountAccepted(row, value)) return;
    PaymentEntry_SetDiscount(&e, row, value);
  } else {
    return;
  }
  changed_ = true;
}

std::int32_t PaymentWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) {
      CommitCell(RowOfCell(id), (id - kGridFirstCellId) % kPaymentColumns);
    } else {
      CommitHeader(id);
    }
  }
  // A failure from the caller and one raised during the commit are merged into the one flag, and
  // returning 0 keeps the edit open on the bad value.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Field states are renewed before focus moves on, because the commit may have enabled fields:
  // choosing a card opens the number, date and amount, which Tab must then be able to reach.
  RefreshRows();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A card or account chosen in its lookup list goes into the edit and is
// committed at once.
std::int32_t PaymentWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  // Only the card and the account fields accept a record from a lookup list; with any other field
  // being edited, the choice is turned down.
  if (id != kFieldIds[side_].card && id != kPaymentAccountField && id != kPaymentAccountByNameField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Buttons -------------------------------------------------------------------------------

void PaymentWindow::PayAll() {
  PaymentEntry& e = ShownPayment(side_);
  // The open edit is dropped, not committed, since paying everything replaces the amounts anyway.
  // The flag is cleared so that an invalid half-typed value does not block the button.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (e.card == 0 || e.mode != 0) return;
  PaymentEntry_PayAll(&e);
  changed_ = true;
  RefreshRows();
  BeginEditField(kFieldIds[side_].amount);
}

void PaymentWindow::SetChoice(std::int32_t choice) {
  PaymentEntry& e = ShownPayment(side_);
  if (side_ != 0 || e.mode != 0) return;
  // Undeposited funds need a linked account. Without one the choice falls back to the bank
  // account, and RefreshButtons moves the check mark back to match.
  if (choice == 0 && GetLinkedAccount(kRoleUndeposited, 0) == 0) {
    LinkedAccounts_CheckRole(LinkedAccounts_Construct(0), kRoleUndeposited, false);
    choice = 1;
  }
  choice_ = choice;
  e.account = AccountInUse();
  RefreshButtons();
  RefreshRows();
}

// Records in one update; a refusal leaves the entry as it was with the
// edit back where it stood.
bool PaymentWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // Noted before the commit, which closes the edit, so that a refused recording can return the
  // person to the same field.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  PaymentEntry& e = ShownPayment(side_);
  // A recorded payment is written again only when changed, or shown at a
  // new rate.
  if ((e.mode == 3 || (e.mode == 2 && !changed_)) && !PaymentEntry_RateChanged(e)) {
    // Nothing needs writing, so confirming just moves on to a blank payment. The existing payment
    // still counts as the last recorded, which lets an unchanged cheque be printed again.
    lastRecorded_ = e.payment;
    ShowNewPayment(0);
    return true;
  }
  e.account = e.mode == 0 ? AccountInUse() : e.account;
  // Only receipts go through the card check, and when it refuses, Payments_Record is not called.
  // That case then takes the same path as a refused recording.
  const bool cardChecked =
      side_ != 0 || CardPayment_CheckBeforeRecording(&e.details, kReceivePaymentsKind + side_, e.mode, e.amount);
  const std::int32_t recorded = cardChecked ? Payments_Record(&e) : 0;
  SetCardProcessingMode(kCardProcessingNone);
  // Wiped before the outcome is examined, so the card secrets do not outlast the attempt even when
  // the entry stays on screen after a refusal.
  PaymentDetails_WipeSecrets(&e.details);
  CardPayment_WipeSecrets();
  if (recorded == 0) {
    // The flag is lowered so that the edit can be reopened, then raised again so that callers
    // still see the refusal.
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // Only a new payment's date is carried to the next one; correcting an old payment does not move
  // it.
  if (e.mode == 0) savedDate_ = e.date;
  lastRecorded_ = recorded;
  changed_ = false;
  if (closeAfterRecording_) {
    PostAppEvent(kCloseKindQueue, kReceivePaymentsKind + side_);
    return true;
  }
  ShowNewPayment(0);
  return true;
}

std::int32_t PaymentWindow::RecordForPrinting() {
  const PaymentEntry& e = ShownPayment(side_);
  std::int16_t refusal = 0;
  // Reasons are tested in order and the first one is reported: the command is restricted, nothing
  // has been entered, or the payment is not a cheque.
  if (IsCommandRestricted(kPurchasesMenu, kPrintChequesCommand)) refusal = kItemPrintRestricted;
  else if (e.mode == 0 && !changed_) refusal = kItemNothingToPrint;
  else if (!e.cheque) refusal = kItemNoChequeAccount;
  if (refusal != 0) {
    AlertFromStringList(kPaymentWindowTexts, refusal);
    return 0;
  }
  if (changed_ && (e.mode == 0 || e.mode == 2)) AlertFromStringList(kPaymentWindowTexts, kItemRecordedBeforePrinting);
  // Cleared so that a payment recorded earlier cannot be mistaken for this one and printed in its
  // place.
  lastRecorded_ = 0;
  if (!Record()) return 0;
  if (lastRecorded_ == 0) {
    AlertFromStringList(kPaymentWindowTexts, kItemNoChequeAccount);
    ProgramFailureFlag = 1;
  }
  return lastRecorded_;
}

void PaymentWindow::PrintCheque() {
  const std::int32_t recorded = RecordForPrinting();
  if (recorded != 0 && ProgramFailureFlag == 0) PrintFormThroughServices(kChequeFormType, recorded);
}

// Cancel (and Escape, which presses it) closes through OnClose, which asks
// about a typed payment first.
void PaymentWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kReceivePaymentsKind + side_);
}

std::int32_t PaymentWindow::SetEraseItemText(sys::CString& text) {
  // Mode 0 gives item 7, mode 2 item 8, mode 3 item 9 and mode 4 item 10. The 1 taken off closes
  // the gap left by mode 1, and higher modes count as 4.
  const auto item = static_cast<std::int16_t>(kEditItemFirst + std::min(ShownPayment(side_).mode, 4) -
                                              (ShownPayment(side_).mode > 0 ? 1 : 0));
  text = GetIndString(kPaymentWindowTexts, item);
  SetEditMenuItemText(kPaymentWindowTexts, item);
  return 1;
}

// Erase a new payment or a reversal, delete a changeable recorded one,
// turn an unchangeable one into its reversal.
bool PaymentWindow::EditCommand() {
  PaymentEntry& e = ShownPayment(side_);
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // A charged card is better voided than reversed or deleted.
  if (side_ == 0 && (e.mode == 2 || e.mode == 3)) {
    const std::int32_t answer = CardPayment_AskBeforeChange(e.payment, e.mode == 3);
    if (answer == kCardChangeStop) return false;
    if (answer == kCardChangeVoid) {
      CardPayment_VoidCommand();
      return false;
    }
  }
  if (e.mode == 3) {
    // The reversal is built in place of the shown payment and is not yet recorded. It counts as
    // changed, so closing asks about it, and the edit opens on the date because the amount is
    // locked.
    if (!Payments_BuildReversal(&e)) return false;
    changed_ = true;
    RefreshAll();
    BeginEditField(kFieldIds[side_].date);
    return true;
  }
  if (e.mode == 2 && !Payments_Delete(&e)) {
    PostAppEvent(7, kReceivePaymentsKind + side_);
    return false;
  }
  changed_ = false;
  // A window opened for one record closes when that record is deleted or its reversal erased.
  // Erasing a new payment just starts another.
  if (closeAfterRecording_ && e.mode >= 2) {
    PostAppEvent(kCloseKindQueue, kReceivePaymentsKind + side_);
    return true;
  }
  ShowNewPayment(0);
  return true;
}

// Starts a new payment only when the void went through; otherwise the payment stays on screen. The
// failure flag is cleared in both cases, so the result is carried by the return value alone.
bool PaymentWindow::VoidCard() {
  const bool voided = CardPayment_VoidPayment(&ShownPayment(side_));
  ProgramFailureFlag = 0;
  if (voided) ShowNewPayment(0);
  return voided;
}

bool PaymentWindow::RefundCard() {
  const bool refunded = CardPayment_RefundPayment(&ShownPayment(side_));
  ProgramFailureFlag = 0;
  if (refunded) ShowNewPayment(0);
  return refunded;
}

std::int32_t PaymentWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t PaymentWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kPaymentPayAllButton) {
    PayAll();
    return 1;
  }
  if (id == kPaymentWindowDetailsButton && side_ == 0) {
    // The typed value is committed first, so the details window works from the current entry. If
    // it is refused, the details window does not open.
    if (CommitCurrentField(1) != 0) PostRegistryCommand(kPaymentDetailsKind, kReceivePaymentsKind);
    return 1;
  }
  if (id == kPaymentToAccountRadio || id == kPaymentUndepositedRadio) {
    SetChoice(id == kPaymentToAccountRadio ? 1 : 0);
    return 1;
  }
  // The currency window opens once the field being typed is taken.
  if (id == kCurrencyTotalButton || id == kCurrencyAmountsButton) {
    if (CommitCurrentField(1) != 0) return WindowController::OnItemHit(control);
    return 1;
  }

  // Ids 10 to 59 are five rows of mode buttons: the tens pick the row and the units the button. So
  // 10, 20 and 30 record, 13 and 23 cancel, and an id such as 21 goes on to the base class.
  if (id >= 10 && id < 10 * (kModeRows + 1)) {
    if (id % 10 == 0) {
      Record();
      return 1;
    }
    if (id % 10 == 3) {
      Cancel();
      return 1;
    }
  }
  return WindowController::OnItemHit(control);
}

std::int32_t PaymentWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_, ShownPayment(side_).mode == 2)) {
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  // Wiped before the entry is replaced, since assigning a blank entry does not by itself overwrite
  // the memory its old text occupied.
  PaymentDetails_WipeSecrets(&ShownPayment(side_).details);
  // The entry outlives the window, so it is blanked here; otherwise the callback that reports the
  // chosen account would go on naming the closed payment's account.
  ShownPayment(side_) = PaymentEntry{};
  DocumentListSettingsNow().paymentCard[side_] = 0;
  FreeRecordList(static_cast<std::int16_t>(kReceivePaymentsList + side_));
  changed_ = false;
  return WindowController::OnClose();
}

// Changes made elsewhere: a card deleted or no longer of the side, or a
// shown recorded payment gone or no longer as changeable as shown, close
// the window with a message, the open edit dropped.
std::int32_t PaymentWindow::OnRefresh() {
  const PaymentEntry& e = ShownPayment(side_);
  const std::int32_t kind = kReceivePaymentsKind + side_;
  // A new payment's card now kept in another currency: the window says so
  // and starts again.
  if (e.mode == 0 && e.card != 0 && PaymentDocument_CardFits(e.card, side_) &&
      Payments_CardCurrency(e.card).currency != e.currency.currency) {
    CommitCurrentField(0);
    SyncWindowCurrencyToRecord(kRecordTypeCard, e.card, kind, true);
    // The documents, amounts and account were gathered for the old currency, so the payment is
    // started afresh, not converted.
    ShowNewPayment(0);
    return 1;
  }
  std::int16_t gone = 0;
  if (e.card != 0 && !PaymentDocument_CardFits(e.card, side_)) {
    gone = static_cast<std::int16_t>(kItemCardGone + side_);
  } else if (e.mode == 2 || e.mode == 3) {
    const bool exists = GetTransactionFirstLine(e.payment) != 0;
    const bool changeable = exists && IsTransactionChangeable(kRecordTypeJournal, e.payment) != 0;
    // Mode 2 was shown as changeable and mode 3 as not, so a mismatch in either direction means
    // that the buttons and fields on screen no longer fit the payment.
    if (!exists || changeable != (e.mode == 2)) gone = static_cast<std::int16_t>(kItemPaymentGone + side_);
  }
  if (gone == 0) return 1;
  CommitCurrentField(0);
  // Cleared so that closing does not ask about keeping changes to something that can no longer be
  // recorded as shown.
  changed_ = false;
  ShowOptionalListMessage(kPaymentWindowTexts, gone, kind, kMessageBeforeClosing);
  return 1;
}

void RegisterPaymentWindowClasses() {
  // Turns a window kind into its side and reports the account of the payment shown there; a closed
  // window reports that of the blank entry.
  const WindowChosenAccount paymentAccount = [](std::int32_t kind) {
    return ShownPayment(kind == kPayBillsKind ? 1 : 0).account;
  };
  Account_RegisterChosenAccount(kPayBillsKind, kUsePayBillsAccount, paymentAccount);
  Account_RegisterChosenAccount(kReceivePaymentsKind, kUseReceivePaymentsAccount, paymentAccount);
  RegisterKindProc(16, kReceivePaymentsKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(16, kPayBillsKind, [](std::int32_t) { Controller(1)->OnOpen(); });
  // Table 1 passes a record: a positive n shows that journal line, a negative one starts a payment
  // for card -n. Controllers are created when a procedure first runs, not during registration.
  RegisterKindProc(1, kReceivePaymentsKind, [](std::int32_t n) { Controller(0)->OnOpenWithRecord(n, 1); });
  RegisterKindProc(1, kPayBillsKind, [](std::int32_t n) { Controller(1)->OnOpenWithRecord(n, 1); });
  // Only Pay Bills registers for printing, as cheques are written on that side.
  RegisterKindProc(kPrintProcedureTable, kPayBillsKind, [](std::int32_t) { Controller(1)->PrintCheque(); });
  RegisterCardPaymentClasses();
}
