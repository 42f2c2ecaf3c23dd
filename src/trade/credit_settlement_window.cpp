// The credit settlement windows (see credit_settlement_window.h).
#include "trade/credit_settlement_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "ledger/account_checks.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payment_text_popup.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "objects/user_restrictions.h"
#include "objects/window_messages.h"
#include "trade/card_reversal.h"
#include "trade/payment_window.h"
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

// Runs the two windows that settle a customer credit (side 0) or a vendor debit (side 1), one
// controller and one shared entry per side. An opening call loads a credit or a recorded
// settlement into that entry, and the layout, painting and editing methods then work from it
// rather than from values kept in the controls. Typed text goes back through OnFieldEditEnd into
// the entry, and the rows are refreshed from there. Recording, erasing, voiding and reversing are
// left to the settlement and card functions; the window only commits the field being typed first,
// then resets the entry and posts its own close. changed_ decides whether closing or reopening
// asks the user first, so whatever alters or finishes the entry has to keep it right.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kGridScrollBar = kControlIdBase + kGrid;
constexpr std::int32_t kAlignField = 151;
constexpr std::int16_t kStatusTexts = 534;  // + side
constexpr std::int16_t kDateRestrictionNoun = 6;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kNumberLength = 8;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kPayeeLength = 255 * 4 + 6;
constexpr std::int32_t kModeRows = 5;
constexpr std::int16_t kItemCardServiceOff = 55;  // of the card texts
constexpr std::int32_t kFirstRefundLabel = 24;  // labels before it belong to applying
constexpr std::int32_t kFirstRefundField = 300;
// The caption of the exchange difference and the refusal of an account of
// another currency (shared with the payment windows).
constexpr std::int16_t kItemExchangeCaption = 34;
constexpr std::int16_t kItemAccountCurrency = 35;
constexpr std::int16_t kItemAmountsIn = 36;
// Indexed by side, so a sale credit with nothing to apply to shows item 7 and a purchase debit
// item 6.
constexpr std::int16_t kItemNoOpenDocument[2] = {7, 6};
// Indexed by side; SetEraseItemText moves on from this first item by the entry's mode.
constexpr std::int16_t kItemEraseText[2] = {9, 8};  // - 2 per mode step: 20005/8 to /14
constexpr std::int16_t kItemEraseReversal = 14;
constexpr std::int16_t kItemSettlementGone = 18;  // + side
constexpr std::int16_t kItemCardGone = 20;        // + side
constexpr std::int16_t kMessageBeforeClosing = 1;
constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kChequeFormType = 0;
constexpr std::int32_t kBankingMenu = 9;
constexpr std::int32_t kPrintChequesCommand = 6;
constexpr std::int16_t kItemNothingToPrint = 16;
constexpr std::int16_t kItemRecordBeforePrinting = 17;
constexpr std::int16_t kItemPrintRestricted = 22;
constexpr std::int16_t kItemChargeBeforePrinting = 30;
constexpr std::int16_t kQuestionStyle = 2;

sys::CString Amount(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }
sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

// The controller is created at the first request and kept in the slot of its window kind. The
// debit window's kind must be the one right after kSettleCreditKind, since the side is simply
// added to it here and all through the window's code.
CreditSettlementWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(kSettleCreditKind + side);
  if (*slot == nullptr) *slot = new CreditSettlementWindow(side);
  return static_cast<CreditSettlementWindow*>(*slot);
}

// Header fields with ids below 300 belong to applying and those from 300 up to the first grid cell
// belong to refunding. ApplyLayout relies on this split, so a new header field must take its id
// from the right range.
bool IsRefundField(std::int32_t id) { return id >= kFirstRefundField && id < kGridFirstCellId; }

std::int32_t RowOfCell(std::int32_t cellId) { return ListRowOfCell(kGrid, kPaymentColumns, cellId); }

bool IsExchangeField(std::int32_t id) { return id == kSettleExchangeField || id == kRefundExchangeField; }

// The exchange difference shows only for a card in a foreign currency, the
// currency's code while multiple currencies are on.
bool CurrencyFieldShown(std::int32_t id, const CreditSettlement& s) {
  if (IsExchangeField(id) || id == kSettleExchangeCaptionField || id == kRefundExchangeCaptionField) {
    return TransactionCurrency_IsActive(s.currency);
  }
  if (id == kSettleCurrencyCodeField || id == kRefundCurrencyCodeField) return IsMultiCurrencyEnabled();
  return true;
}

}  // namespace

// The entry outlives the window, because it is static and not a member of the controller. That is
// why both OnOpen and OnClose reset it. References to it stay valid, but their contents change
// whenever anything loads or resets the side's entry.
CreditSettlement& ShownSettlement(std::int32_t side) {
  static CreditSettlement entries[2];
  return entries[side];
}

// A one-time mark for the next opening with a record: set, it makes the number handed over a
// signed credit and not a journal line. OnOpenWithRecord clears it as soon as it has read it.
bool& SettlementOpenedFromRegister(std::int32_t side) {
  static bool flags[2] = {};
  return flags[side];
}

CreditSettlementWindow::CreditSettlementWindow(std::int32_t side)
    : WindowController(kSettleCreditKind + side, kSettleNumberField, kSettleMemoField), side_(side) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t CreditSettlementWindow::OnOpen() {
  const std::int32_t kind = kSettleCreditKind + side_;
  // Asked before OpenControllerWindow, as afterwards the kind would count as open either way. A
  // window that was already open returns early below, so the settlement being entered in it is not
  // reset.
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  AlignControlToField(kGrid, kAlignField);
  // The stored index counts from 1, so a result of -1 from the search would become 0.
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  CreditSettlement_Reset(&ShownSettlement(side_), side_);
  changed_ = false;
  return 1;
}

// From a register: the signed credit; otherwise a journal line of a
// recorded settlement.
std::int32_t CreditSettlementWindow::OnOpenWithRecord(std::int32_t n, std::int32_t doOpen) {
  const bool fromRegister = SettlementOpenedFromRegister(side_);
  // Cleared even when doOpen is 0 and nothing is opened, so that the mark cannot make a later
  // journal line be taken for a credit.
  SettlementOpenedFromRegister(side_) = false;
  if (doOpen == 0) return 0;
  const std::int32_t kind = kSettleCreditKind + side_;
  if (IsKindOpen(kind)) {
    OpenControllerWindow(kind);
    // With the window already open, its entry is about to be replaced. A field that will not
    // commit, or a refusal in the confirmation below, keeps the old entry on show; the result is
    // still 1 because the window is open.
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      ConfirmForCurrentWindow(ShownSettlement(side_).mode == 2);
      if (ProgramFailureFlag != 0) return 1;
    }
  } else if (OnOpen() == 0) {
    return 0;
  }
  CommitCurrentField(0);
  // With no record to show there is nothing to load, so the window is closed again through the
  // event queue.
  if (n == 0) {
    PostAppEvent(kCloseKindQueue, kind);
    return 1;
  }
  if (fromRegister) {
    ShowCredit(n);
  } else {
    ShowRecorded(n);
  }
  return 1;
}

void CreditSettlementWindow::ShowCredit(std::int32_t signedCredit) {
  CreditSettlement& s = ShownSettlement(side_);
  // The sign carries the choice made in the register: -120 refunds document 120, while 120 applies
  // it to the card's open documents.
  if (!CreditSettlement_LoadCredit(&s, side_, signedCredit, TodayDayNumber)) {
    AlertFromStringList(kSettlementTexts, static_cast<std::int16_t>(kItemSettlementGone + side_));
    PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_);
    return;
  }
  // A refund is ready to record as soon as it is loaded, so it counts as changed and closing the
  // window asks about it. An application starts as unchanged, even if loading has already applied
  // the credit by preference, until the user edits something.
  changed_ = s.refund;
  ApplyLayout();
  if (!s.refund && !CreditSettlement_HasOpenDocument(s.card)) {
    AlertFromStringList(kSettlementTexts, kItemNoOpenDocument[side_]);
  }
  // Comes after ApplyLayout, which shows and enables the date field of the way taken.
  BeginEditField(s.refund ? kRefundDateField : kSettleDateField);
}

void CreditSettlementWindow::ShowRecorded(std::int32_t line) {
  CreditSettlement& s = ShownSettlement(side_);
  // Loading takes the side from the journal line, so a line of the other side can load well and
  // still not belong in this window. The entry is then emptied, because it would otherwise hold a
  // settlement of the wrong side.
  if (!CreditSettlement_LoadRecorded(&s, line) || s.side != side_) {
    CreditSettlement_Reset(&s, side_);
    PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_);
    return;
  }
  changed_ = false;
  ApplyLayout();
  // Its header stays as recorded: the default button takes the keyboard.
  if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
    FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
  }
}

void CreditSettlementWindow::OnActivateNotice() {
  const std::int32_t saved = CurrentWindow;
  // The functions called from TakeWindowRate work on CurrentWindow, which may be another window
  // when the notice arrives. It is switched to this controller's window for the call and put back
  // afterwards; a negative index means there is no window to update.
  CurrentWindow = ControllerWindowIndex();
  if (CurrentWindow >= 0) TakeWindowRate();
  CurrentWindow = saved;
}

// The currency buttons open the window's currency and rate; a new rate
// confirmed there becomes the settlement's, and the exchange difference is
// worked out again at it. The buttons follow the multiple-currency switch.
void CreditSettlementWindow::TakeWindowRate() {
  UpdateWindowCurrencyControls(CurrentWindow);
  CreditSettlement& s = ShownSettlement(side_);
  const TransactionCurrency* held = GetWindowTransactionCurrency(CurrentWindow);
  if (held == nullptr || !TransactionCurrency_IsActive(s.currency)) return;
  // Only a changed rate of the same currency is taken up. A copy held for another currency does
  // not match the entry, and an equal rate would mark the settlement changed for nothing.
  if (held->currency != s.currency.currency || held->rate == s.currency.rate) return;
  // A refused rate leaves the entry and changed_ as they were. An accepted one also counts as a
  // change in modes 2 and 3, where recording then posts the settlement again.
  if (!CreditSettlement_SetRate(&s, held->rate)) return;
  changed_ = true;
  RefreshRows();
  InvalidateWindowClient(CurrentWindow);
}

// --- Layout by way and mode ----------------------------------------------------------------

// The fields, labels and list of the way not taken are hidden.
void CreditSettlementWindow::ApplyLayout() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const CreditSettlement& s = ShownSettlement(side_);
  const bool refund = s.refund;
  // The window gets its own copy of the currency, marked with its kind. TakeWindowRate later
  // compares that copy with the entry to notice a new rate, so this must run again whenever
  // another settlement is loaded.
  TransactionCurrency held = s.currency;
  held.windowKind = kSettleCreditKind + side_;
  TransactionCurrency_StoreInWindow(held, held.windowKind);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id == kAlignField || id >= kGridFirstCellId) continue;
    // A field is hidden when it belongs to the other way or when its currency condition fails.
    // With an application, field 300 gives true != false and is hidden; with a refund it gives
    // true != true, and only CurrencyFieldShown can still hide it. Grid cells are passed over
    // because RefreshRows sets their state.
    SetFieldHidden(i, IsRefundField(id) != refund || !CurrencyFieldShown(id, s) ? 1 : 0, 0, CurrentWindow);
  }
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    // Labels follow the same split by id: for a refund, label 24 gets state 1 and label 23 gets 0;
    // for an application it is the other way round.
    SetItemState(i, (slot->items[i].id >= kFirstRefundLabel) == refund ? 1 : 0, 0, 0);
  }
  const std::int32_t list = FindControlIndex(kGrid, CurrentWindow);
  if (list >= 0) {
    std::uint32_t& flags = slot->controls[list].flags;
    // A refund lists no documents, so the list loses its frame, and its scroll bar is hidden
    // below. Both come back when an application is shown in the same window.
    flags = refund ? flags | kControlNoFrame : flags & ~kControlNoFrame;
  }
  SetItemVisible(kGridScrollBar, refund ? 0 : 1);
  RefreshButtons();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
}

void CreditSettlementWindow::RefreshButtons() {
  const CreditSettlement& s = ShownSettlement(side_);
  ShowModeButtonRow(s.mode, kModeRows);
  // The choice between a bank account and undeposited funds is offered only for a new vendor
  // refund in the home currency, as a foreign refund never goes through undeposited funds. A
  // recorded one has its account settled already.
  const bool radios = side_ == 1 && s.refund && s.mode == 0 && !TransactionCurrency_IsActive(s.currency);
  SetItemVisible(kRefundToAccountRadio, radios ? 1 : 0);
  SetItemVisible(kRefundUndepositedRadio, radios ? 1 : 0);
  SetItemCheck(kRefundToAccountRadio, s.depositChoice != 0 ? 1 : 0);
  SetItemCheck(kRefundUndepositedRadio, s.depositChoice == 0 ? 1 : 0);
  SetItemVisible(kRefundDetailsButton, side_ == 0 && s.refund ? 1 : 0);
}

// Cells are typed while an application is new; the header while the
// settlement or its reversal is being entered.
void CreditSettlementWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const CreditSettlement& s = ShownSettlement(side_);
  // A refund counts as zero rows, which makes every grid cell below unlisted and turns it off
  // without a separate case.
  const std::int32_t count = s.refund ? 0 : PaymentSet_Count(s.set);
  SetControlData(kGrid, count);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = RowOfCell(id);
    const std::int32_t column = (id - kGridFirstCellId) % kPaymentColumns;
    const bool listed = row >= 0 && row < count;
    const bool typed = column == kPaymentColumnDiscount || column == kPaymentColumnApplied;
    // Cell fields are reused as the list scrolls, so their state is set again for the row each one
    // now stands for. Only the discount and applied columns of a listed row can be typed in, and
    // only in mode 0.
    SetFieldState(i, listed ? 1 : 0, listed && typed && s.mode == 0 ? 1 : 0, 0, CurrentWindow);
  }
  // A recorded settlement keeps its number, date, memo and payee.
  const bool header = (s.mode == 0 || s.mode == 4) && s.card != 0;
  const struct {
    std::int32_t id;
    bool enabled;
  } states[] = {{kSettleNumberField, header},        {kSettleDateField, header},
                {kSettleMemoField, header},          {kSettleFinanceChargeField, s.mode == 0 && s.card != 0},
                {kRefundNumberField, header},        {kRefundDateField, header},
                {kRefundMemoField, header},          {kRefundPayeeField, header},
                {kRefundAccountField, s.mode == 0 && s.depositChoice != 0},
                {kSettleExchangeField, s.mode != 3 && s.mode != 4},
                {kRefundExchangeField, s.mode != 3 && s.mode != 4}};
  for (const auto& state : states) {
    const std::int32_t i = FindFieldIndexById(state.id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, state.enabled ? 1 : 0, 0, CurrentWindow);
  }
  // LoadList passes false, which updates the states without asking for another repaint.
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString CreditSettlementWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  // A cell's column is the remainder of its distance from the first cell id, since the ids run row
  // by row. With 7 columns, for example, the tenth cell (distance 9) would be in column 2.
  return CellText(RowOfCell(fieldId), (fieldId - kGridFirstCellId) % kPaymentColumns);
}

sys::CString CreditSettlementWindow::HeaderText(std::int32_t fieldId) const {
  const CreditSettlement& s = ShownSettlement(side_);
  // An empty entry shows blank fields instead of zero amounts.
  if (s.card == 0) return {};
  switch (fieldId) {
    case kSettleCardField:
    case kRefundCardField: return Card_GetName(s.card);
    case kSettleNumberField:
    case kRefundNumberField:
      // While no number is typed in a new settlement or a reversal, the one recording would take
      // is shown but not stored. The empty string in the entry must stay, as it is what tells
      // recording to take the next number; a recorded settlement shows just what it holds.
      return s.number.empty() && s.mode != 2 && s.mode != 3 ? sys::CString(CreditSettlement_NextNumber(s).c_str())
                                                            : sys::CString(s.number.c_str());
    case kSettleDateField:
    case kRefundDateField: return s.date != 0 ? FormatDate(s.date, s.dateFlag ? 1 : 0) : sys::CString();
    case kSettleMemoField:
    case kRefundMemoField: return s.memo.c_str();
    case kRefundPayeeField: return s.payee.c_str();
    case kSettleCreditField:
    case kSettleTotalField:
    case kRefundAmountField: return Money(s.creditAmount);
    case kRefundAccountField: {
      const std::int32_t account = CreditSettlement_BankAccount(s);
      return account != 0 ? Account_GetNumberText(account, true) : sys::CString();
    }
    case kRefundAccountNameField: {
      const std::int32_t account = CreditSettlement_BankAccount(s);
      return account != 0 ? Account_GetName(account) : sys::CString();
    }
    case kSettleFinanceChargeField: return Money(s.financeCharge);
    case kSettleTotalAppliedField: return Money(PaymentSet_TotalApplied(s.set));
    case kSettleOutOfBalanceField: return Money(s.outOfBalance);
    case kSettleExchangeField:
    case kRefundExchangeField: return Money(s.set.exchangeDifference);
    case kSettleExchangeCaptionField:
    case kRefundExchangeCaptionField: return GetIndString(kPaymentWindowTexts, kItemExchangeCaption);
    case kSettleCurrencyCodeField:
    case kRefundCurrencyCodeField:
      return NewListStringParams2(kPaymentWindowTexts, kItemAmountsIn, GetCurrencyText(s.currency.currency, true).c_str(),
                                  "", "", "");
    default: return {};
  }
}

sys::CString CreditSettlementWindow::CellText(std::int32_t row, std::int32_t column) const {
  const CreditSettlement& s = ShownSettlement(side_);
  if (s.refund || row < 0 || row >= PaymentSet_Count(s.set)) return {};
  const std::int32_t id = s.set.documents[static_cast<std::size_t>(row)];
  const PaymentDocument d = PaymentDocument_Read(id);
  // The document is read again for each cell, so one deleted since the list was filled paints
  // blank rather than with old figures.
  if (!d.found) return {};
  switch (column) {
    case kPaymentColumnNumber: return Document_GetNumber(id).c_str();
    case kPaymentColumnStatus: return GetIndString(static_cast<std::int16_t>(kStatusTexts + side_), d.status + 1);
    case kPaymentColumnDate: return FormatDate(d.date, 0);
    // Side 1 shows the stored balance with its sign turned, so -250 on a purchase appears as 250.
    // Balance and amount owed stay blank outside mode 0, because the document's present balance is
    // no longer the one the settlement was entered against.
    case kPaymentColumnBalance: return s.mode == 0 ? Money(NegateIf(side_, d.balance)) : sys::CString();
    case kPaymentColumnDiscount:
      // Discounts on sales are held with the opposite sign: a stored -5 shows as 5 on side 0,
      // while on side 1 the value shows as it is held. CommitCell makes the same turn on the way
      // back, so the two must be changed together.
      return Amount(NegateIf(side_ == 0, s.set.discount[static_cast<std::size_t>(row)]));
    case kPaymentColumnOwed: return s.mode == 0 ? Money(PaymentSet_DueAfterDiscount(side_, row, s.set)) : sys::CString();
    case kPaymentColumnApplied: return Amount(s.set.applied[static_cast<std::size_t>(row)]);
    default: return {};
  }
}

std::int32_t CreditSettlementWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out because its text belongs to the edit control and would
    // otherwise be painted twice.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kPaymentColumns : -1;
    // Amounts are aligned right: the grid columns from the balance on, and the header amounts
    // named here. Header fields carry column -1 so that they cannot pass the column test. The last
    // condition is a range, so a field whose id falls between total applied and out of balance is
    // aligned right too.
    const bool right = column >= kPaymentColumnBalance || field.id == kSettleCreditField ||
                       field.id == kSettleFinanceChargeField || field.id == kRefundAmountField ||
                       (field.id >= kSettleTotalAppliedField && field.id <= kSettleOutOfBalanceField);
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t CreditSettlementWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

// The card's documents changed elsewhere: a new application follows them.
std::int32_t CreditSettlementWindow::RefreshList(std::int32_t) {
  CreditSettlement& s = ShownSettlement(side_);
  if (s.mode == 0 && !s.refund && s.card != 0) {
    // The list is chosen by the card and credit in these shared settings, so they are set first.
    // The old list is then freed so that the sync does not match the set against stale rows. The
    // sync gets the out-of-balance amount by address, as documents leaving the set can change what
    // is left to apply.
    DocumentListSettingsNow().settlementCard[side_] = s.card;
    DocumentListSettingsNow().settledDocument[side_] = s.credit;
    FreeRecordList(static_cast<std::int16_t>(kSaleSettlementList + side_));
    PaymentSet_SyncWithList(&s.set, static_cast<std::int16_t>(kSaleSettlementList + side_), s.date, &s.outOfBalance);
  }
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t CreditSettlementWindow::OnFocusMoved(std::int32_t fieldId) {
  // A result of 0 leaves the move to the caller. Header fields always take that way, and so do
  // cells that RefreshRows has disabled.
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  return BeginEditField(fieldId);
}

bool CreditSettlementWindow::EditCell(std::int32_t row, std::int32_t column) {
  const CreditSettlement& s = ShownSettlement(side_);
  if (s.refund || row < 0 || row >= PaymentSet_Count(s.set)) return false;
  // Scrolling changes which row each cell field stands for, so the states are refreshed before the
  // cell is looked up and edited.
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kPaymentColumns, row, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t CreditSettlementWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  CreditSettlement& s = ShownSettlement(side_);
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  // The field handlers are called with 1 here to begin an edit and with 0 in CommitHeader to end
  // it. Both calls must pass the same limits for a field, or text accepted in one would not fit
  // the other.
  if (id == kSettleNumberField || id == kRefundNumberField) {
    sys::CString number = s.number.c_str();
    TextField_Handle(1, &number, 1, kNumberLength);
    AllowTextKeys(kNumberLength);
  } else if (id == kSettleDateField || id == kRefundDateField) {
    std::int32_t yearEnd = s.dateFlag ? 1 : 0;
    // Unlike the commit, the year-end mark here is a local copy used only to prepare the edit;
    // CommitHeader writes the mark back.
    DateField_HandleValidated(1, &s.date, &yearEnd, kDateRestrictionNoun);
  } else if (id == kSettleMemoField || id == kRefundMemoField || id == kRefundPayeeField) {
    const bool memo = id != kRefundPayeeField;
    sys::CString value = memo ? s.memo.c_str() : s.payee.c_str();
    TextField_Handle(1, &value, memo ? 1 : 4, memo ? kMemoLength : kPayeeLength);
  } else if (id == kRefundAccountField) {
    AccountField_Handle(1, s.chosenAccount, -1, &out, "", false, false);
  } else if (id == kSettleFinanceChargeField) {
    AllowAmountKeys(kAmountKeys, 2, false);
    EditString = Amount(s.financeCharge);
  } else if (IsExchangeField(id)) {
    AllowAmountKeys(kAmountKeys, 2, true);
    EditString = Amount(s.set.exchangeDifference);
  } else {
    const std::int32_t row = RowOfCell(id);
    if (s.refund || row < 0 || row >= PaymentSet_Count(s.set)) return 0;
    const std::size_t r = static_cast<std::size_t>(row);
    AllowAmountKeys(kAmountKeys, 2, true);
    switch ((id - kGridFirstCellId) % kPaymentColumns) {
      case kPaymentColumnDiscount: EditString = Amount(NegateIf(side_ == 0, s.set.discount[r])); break;
      case kPaymentColumnApplied: {
        // An empty cell offers what is left of the credit, up to what the document owes.
        const double left = std::max(0.0, RoundToDecimals(2, s.set.applied[r] + s.outOfBalance));
        const double owed = PaymentSet_DueAfterDiscount(side_, row, s.set);
        // With 40 of the credit left and 60 owed, an empty cell offers 40; with 100 left it offers
        // 60. The offer is only text at this point: the entry changes when the edit is committed,
        // and leaving the offer as it stands applies it.
        EditString = Amount(s.set.applied[r] != 0 ? s.set.applied[r] : std::min(left, owed));
        break;
      }
      // The other columns are for reading only, so no edit begins in them.
      default: return 0;
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// Takes the edited header field into the entry. Each branch returns early when the value is the
// same or was refused, so changed_ at the end is reached only after a real change, and merely
// passing through a field causes no question on closing.
void CreditSettlementWindow::CommitHeader(std::int32_t fieldId) {
  CreditSettlement& s = ShownSettlement(side_);
  std::int32_t out = 0;
  if (fieldId == kSettleNumberField || fieldId == kRefundNumberField) {
    sys::CString number = s.number.c_str();
    TextField_Handle(0, &number, 1, kNumberLength);
    number.TrimRight();
    if (s.number == number.c_str()) return;
    s.number = number.c_str();
  } else if (fieldId == kSettleDateField || fieldId == kRefundDateField) {
    // The handler works on copies, so a refused date leaves the entry's date and year-end mark
    // alone. The two are compared together because the mark can change while the day stays the
    // same.
    DayNumber date = s.date;
    std::int32_t yearEnd = s.dateFlag ? 1 : 0;
    DateField_HandleValidated(0, &date, &yearEnd, kDateRestrictionNoun);
    if (ProgramFailureFlag != 0 || (date == s.date && (yearEnd != 0) == s.dateFlag)) return;
    s.dateFlag = yearEnd != 0;
    s.date = date;
    // The discounts of the listed documents depend on the settlement date and are worked out again
    // for the new one. A refund has no documents to do this for.
    if (!s.refund) PaymentSet_UpdateDiscounts(&s.set, date);
  } else if (fieldId == kSettleMemoField || fieldId == kRefundMemoField || fieldId == kRefundPayeeField) {
    const bool memo = fieldId != kRefundPayeeField;
    sys::CString text = memo ? s.memo.c_str() : s.payee.c_str();
    TextField_Handle(0, &text, memo ? 1 : 4, memo ? kMemoLength : kPayeeLength);
    text.TrimRight();
    std::string& target = memo ? s.memo : s.payee;
    if (target == text.c_str()) return;
    target = text.c_str();
  } else if (fieldId == kRefundAccountField) {
    AccountField_Handle(0, s.chosenAccount, -1, &out, "", false, false);
    if (ProgramFailureFlag != 0 || out == s.chosenAccount) return;
    if (!Payments_AccountFitsCurrency(out, s.currency.currency)) {
      AlertFromStringList(kPaymentWindowTexts, kItemAccountCurrency);
      // Raising the flag makes OnFieldEditEnd report failure, so the edit stays open on the
      // refused account and the entry keeps the former one.
      ProgramFailureFlag = 1;
      return;
    }
    s.chosenAccount = out;
    // A customer refund's number goes with the account it is paid from. Clearing it, even when it
    // was typed, makes the header show the next number for the new account and recording take that
    // one.
    if (side_ == 0) s.number.clear();
  } else if (fieldId == kSettleFinanceChargeField) {
    const double charge = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
    if (charge == s.financeCharge) return;
    // Goes through the setter because the charge comes out of the credit: raising it from 0 to 10
    // leaves 10 less to apply.
    CreditSettlement_SetFinanceCharge(&s, charge);
  } else if (IsExchangeField(fieldId)) {
    const double difference = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
    if (difference == s.set.exchangeDifference) return;
    s.set.exchangeDifference = difference;
  } else {
    return;
  }
  changed_ = true;
}

void CreditSettlementWindow::CommitCell(std::int32_t row, std::int32_t column) {
  CreditSettlement& s = ShownSettlement(side_);
  if (s.refund || row < 0 || row >= PaymentSet_Count(s.set)) return;
  const double value = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
  if (column == kPaymentColumnApplied) {
    if (value == s.set.applied[static_cast<std::size_t>(row)]) return;
    // Goes through the setter so that the amount left to apply moves along with the applied one.
    // Writing the array directly would leave the out-of-balance total wrong.
    CreditSettlement_SetApplied(&s, row, value);
  } else if (column == kPaymentColumnDiscount) {
    // A discount typed as 5 on a sale is stored as -5, the reverse of what CellText does.
    s.set.discount[static_cast<std::size_t>(row)] = RoundToDecimals(2, NegateIf(side_ == 0, value));
  } else {
    return;
  }
  changed_ = true;
}

std::int32_t CreditSettlementWindow::OnFieldEditEnd(std::int32_t failed) {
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
  // Read again after the commit, since CommitHeader may have refused the value itself. The flag is
  // brought to 1 or 0 here, and a failure returns before the edit is marked as ended.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  // Moving on comes last, when the value is in the entry, the rows are refreshed and editing_ is
  // cleared, because the move may begin another edit. That move can fail in its turn, so the flag
  // is read once more for the result.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// An account chosen in its lookup list goes into the edit and is committed.
std::int32_t CreditSettlementWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value,
                                                        std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  // A chosen record is of use only while the refund account is being edited; at other times it is
  // turned away and the entry is not touched.
  if (slot == nullptr || slot->editFieldId != kRefundAccountField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Buttons -------------------------------------------------------------------------------

void CreditSettlementWindow::SetDepositChoice(std::int32_t choice) {
  CreditSettlement& s = ShownSettlement(side_);
  if (side_ != 1 || !s.refund || s.mode != 0) return;
  // The account field may be the one being edited, and choosing undeposited funds is about to
  // disable it, so its edit is ended first. A failure there is cleared and does not stop the
  // choice.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // Undeposited funds need their linked account. Without one the role check runs and the choice
  // falls back to the bank account, and the buttons are then redrawn to match.
  if (choice == 0 && s.undepositedAccount == 0) {
    LinkedAccounts_CheckRole(LinkedAccounts_Construct(0), 4, false);
    choice = 1;
  }
  s.depositChoice = choice;
  RefreshButtons();
  RefreshRows();
}

// Records in one update; a refusal leaves the entry as it was with the
// edit back where it stood. A recorded settlement left unchanged only
// closes the window.
bool CreditSettlementWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // Remembered before the commit, which ends the edit, so that a refusal can put the user back in
  // the same field.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  CreditSettlement& s = ShownSettlement(side_);
  // A customer refund to a card is checked before recording, as a payment is.
  const bool cardChecked = side_ != 0 || !s.refund ||
                           CardPayment_CheckBeforeRecording(&s.details, kSettleCreditKind, s.mode, s.creditAmount);
  // A failed card check counts as a refusal and takes the same way out as a failed recording,
  // without calling it.
  const std::int32_t recorded = cardChecked ? CreditSettlement_Record(&s) : 0;
  // The processing mode and the card secrets are cleared whether or not anything was recorded, and
  // before either return, so they do not stay in memory after the attempt.
  SetCardProcessingMode(kCardProcessingNone);
  PaymentDetails_WipeSecrets(&s.details);
  CardPayment_WipeSecrets();
  if (recorded == 0) {
    // The flag is lowered so that the edit can begin again, then raised so that callers see the
    // refusal.
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // Kept in the controller because the reset below empties the entry, while RecordForPrinting
  // still needs the journal line. With changed_ cleared as well, the posted close goes through
  // without a question.
  lastRecorded_ = recorded;
  changed_ = false;
  CreditSettlement_Reset(&s, side_);
  PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_);
  return true;
}

std::int32_t CreditSettlementWindow::RecordForPrinting() {
  const CreditSettlement& s = ShownSettlement(side_);
  if (IsCommandRestricted(kBankingMenu, kPrintChequesCommand)) {
    AlertFromStringList(kSettlementTexts, kItemPrintRestricted);
    return 0;
  }
  // Only a refund pays out money; applying a credit to other documents leaves nothing to print.
  if (!s.refund) {
    AlertFromStringList(kSettlementTexts, kItemNothingToPrint);
    return 0;
  }
  if (changed_) {
    // A new refund that is eligible for card processing gets its own question, because agreeing to
    // print also records it and sends the card refund.
    const bool charging = s.mode == 0 && GetCardProcessingMode() == kCardProcessingEligible;
    const std::int16_t question = charging ? kItemChargeBeforePrinting : kItemRecordBeforePrinting;
    if (!AskQuestionFromList(kSettlementTexts, question, kQuestionStyle, 1)) return 0;
  }
  lastRecorded_ = 0;
  // Called for an unchanged recorded refund too: nothing is posted again then, and Record gives
  // back its own first journal line for printing.
  if (!Record()) return 0;
  return lastRecorded_;
}

void CreditSettlementWindow::PrintRefundCheque() {
  const std::int32_t recorded = RecordForPrinting();
  // Printing works from the recorded journal line, because the entry has already been reset by the
  // time Record returns.
  if (recorded != 0 && ProgramFailureFlag == 0) PrintFormThroughServices(kChequeFormType, recorded);
}

// Cancel (and Escape, which presses it) closes through OnClose, which asks
// about a changed settlement first.
void CreditSettlementWindow::Cancel() { PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_); }

std::int32_t CreditSettlementWindow::SetEraseItemText(sys::CString& text) {
  const std::int32_t mode = ShownSettlement(side_).mode;
  const std::int16_t item =
      mode == 4 ? kItemEraseReversal : static_cast<std::int16_t>(kItemEraseText[side_] + (mode == 0 ? 0 : 2 * (mode - 1)));
  return NameEraseMenuItem(ShownSettlement(side_).card != 0, kSettlementTexts, item, text);
}

// Erases a new settlement or a reversal, deletes a changeable recorded
// one, turns an unchangeable one into its reversal.
bool CreditSettlementWindow::EditCommand() {
  CreditSettlement& s = ShownSettlement(side_);
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // A refund charged to the customer's card is better voided than reversed or deleted.
  if (side_ == 0 && s.refund && (s.mode == 2 || s.mode == 3)) {
    const std::int32_t answer = CardPayment_AskBeforeChange(s.journalId, s.mode == 3);
    if (answer == kCardChangeStop) return false;
    if (answer == kCardChangeVoid) {
      if (GetPreferenceFlag(kPrefCardServiceOn) == 0) {
        AlertFromStringList(kCardTexts, kItemCardServiceOff);
        return false;
      }
      // Voiding replaces the deletion or reversal, so success resets and closes here and must not
      // fall through. A failed void leaves the settlement on show.
      const bool voided = CardPayment_VoidSettlement(&s);
      ProgramFailureFlag = 0;
      if (!voided) return false;
      changed_ = false;
      CreditSettlement_Reset(&s, side_);
      PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_);
      return true;
    }
  }
  // Nothing is recorded yet: the entry becomes a reversal in mode 4 and stays in the window with
  // its header open for typing. Record posts it, while a second call of this command only discards
  // it.
  if (s.mode == 3) {
    if (!CreditSettlement_BuildReversal(&s)) return false;
    changed_ = true;
    ApplyLayout();
    BeginEditField(s.refund ? kRefundDateField : kSettleDateField);
    return true;
  }
  // Only mode 2 has something recorded to delete. Modes 0 and 4 skip the erasing and are simply
  // dropped by the reset below.
  if (s.mode == 2 && !CreditSettlement_Erase(&s)) {
    PostAppEvent(7, kSettleCreditKind + side_);
    return false;
  }
  changed_ = false;
  CreditSettlement_Reset(&s, side_);
  PostAppEvent(kCloseKindQueue, kSettleCreditKind + side_);
  return true;
}

std::int32_t CreditSettlementWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t CreditSettlementWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kRefundToAccountRadio || id == kRefundUndepositedRadio) {
    SetDepositChoice(id == kRefundToAccountRadio ? 1 : 0);
    return 1;
  }
  // The currency window opens once the field being typed is taken.
  if (id == kCurrencyTotalButton || id == kCurrencyAmountsButton) {
    // If the typed value is refused, the click is swallowed and the currency window stays closed,
    // so a rate is not changed while an edit is unresolved.
    if (CommitCurrentField(1) != 0) return WindowController::OnItemHit(control);
    return 1;
  }
  if (id == kRefundDetailsButton && side_ == 0) {
    if (CommitCurrentField(1) != 0) PostRegistryCommand(kPaymentDetailsKind, kSettleCreditKind);
    return 1;
  }
  // The button rows use ids 10 to 59, ten to each of the five rows. The last digit tells the
  // action whatever the row: 20 and 50 record, 23 and 53 cancel, and other digits go to the base
  // class.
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

std::int32_t CreditSettlementWindow::OnClose() {
  // A refusal keeps both the window and the entry, and the edit that the attempt ended is opened
  // again.
  if (!MayCloseEntryWindow(*this, changed_, ShownSettlement(side_).mode == 2)) {
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  CreditSettlement_Reset(&ShownSettlement(side_), side_);
  // The document list was chosen by these settings. They are cleared and the list is freed, so
  // that the next settlement does not start from this card's documents.
  DocumentListSettingsNow().settlementCard[side_] = 0;
  DocumentListSettingsNow().settledDocument[side_] = 0;
  FreeRecordList(static_cast<std::int16_t>(kSaleSettlementList + side_));
  changed_ = false;
  return WindowController::OnClose();
}

// Changes made elsewhere: the card gone or no longer of the side, the
// credit gone, or a shown recorded settlement gone or no longer as
// changeable as shown, close the window with a message.
std::int32_t CreditSettlementWindow::OnRefresh() {
  const CreditSettlement& s = ShownSettlement(side_);
  if (s.card == 0) return 1;
  std::int16_t gone = 0;
  if (!PaymentDocument_CardFits(s.card, side_)) {
    gone = static_cast<std::int16_t>(kItemCardGone + side_);
  } else if (!PaymentDocument_Read(s.credit).found) {
    gone = static_cast<std::int16_t>(kItemSettlementGone + side_);
  } else if (s.mode == 2 || s.mode == 3) {
    const bool exists = GetTransactionFirstLine(s.journalId) != 0;
    const bool changeable = exists && IsTransactionChangeable(kRecordTypeJournal, s.journalId) != 0;
    // Mode 2 expects a changeable transaction and mode 3 an unchangeable one. If a settlement
    // shown in mode 2 has been locked meanwhile, false != true closes the window, since its erase
    // command would no longer fit.
    if (!exists || changeable != (s.mode == 2)) gone = static_cast<std::int16_t>(kItemSettlementGone + side_);
  }
  if (gone == 0) return 1;
  CommitCurrentField(0);
  // Cleared before the message closes the window, so that OnClose does not offer to keep changes
  // to something that is gone.
  changed_ = false;
  ShowOptionalListMessage(kSettlementTexts, gone, kSettleCreditKind + side_, kMessageBeforeClosing);
  return 1;
}

void RegisterCreditSettlementWindowClasses() {
  // A refund pays from or deposits to its chosen account.
  const WindowChosenAccount refundAccount = [](std::int32_t kind) {
    const CreditSettlement& s = ShownSettlement(kind == kSettleCreditKind ? 0 : 1);
    // An application uses no bank account and reports 0. The entry is read at each call, so the
    // answer follows the window as it changes.
    return s.refund ? s.chosenAccount : 0;
  };
  Account_RegisterChosenAccount(kSettleCreditKind, kUseSettleCreditAccount, refundAccount);
  Account_RegisterChosenAccount(kSettleCreditKind + 1, kUseSettleDebitAccount, refundAccount);
  RegisterKindProc(16, kSettleCreditKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(16, kSettleCreditKind + 1, [](std::int32_t) { Controller(1)->OnOpen(); });
  RegisterKindProc(1, kSettleCreditKind, [](std::int32_t n) { Controller(0)->OnOpenWithRecord(n, 1); });
  RegisterKindProc(1, kSettleCreditKind + 1, [](std::int32_t n) { Controller(1)->OnOpenWithRecord(n, 1); });
  // Registered for the customer side only, as a vendor refund brings money in and has no cheque to
  // print.
  RegisterKindProc(kPrintProcedureTable, kSettleCreditKind, [](std::int32_t) { Controller(0)->PrintRefundCheque(); });
}
