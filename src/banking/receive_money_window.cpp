// The Receive Money window (see receive_money_window.h).
#include "banking/receive_money_window.h"

#include <utility>

#include "banking/cash_services.h"
#include "banking/statement_session.h"
#include "banking/spend_money_payment.h"
#include "cards/card_fields.h"
#include "cards/payment_details.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payment_text_popup.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "trade/payment_application.h"
#include "trade/card_payment.h"
#include "trade/payment_details_window.h"
#include "trade/payment_window.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The number 9 names both the grid and the received-amount field without a clash: kGrid goes to
// the list and control calls, while kReceivedField is compared with field ids when the header
// texts are drawn.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAllocatedField = 8;
constexpr std::int32_t kReceivedField = 9;
constexpr std::int32_t kOutOfBalanceField = 10;
constexpr std::int32_t kAccountNameField = 114;
constexpr std::int32_t kBalanceField = 115;
constexpr std::int32_t kUndepositedNumberField = 125;
constexpr std::int32_t kUndepositedNameField = 128;
constexpr std::int32_t kAlignField = 151;
// The category the receipt is recorded under, its list arrow and label.
constexpr std::int32_t kCategoryField = 997;
constexpr std::int32_t kCategoryArrow = 998;
constexpr std::int32_t kCategoryLabel = 999;
constexpr std::int16_t kRecordTypeTemplate = 8;
constexpr std::int16_t kCardLookupList = 177;
constexpr std::int16_t kNoDepositAccountItem = 27;
constexpr std::int16_t kNoMethodItem = 52;
constexpr std::int16_t kClearMethodItem = 53;
constexpr std::int16_t kMethodGoneItem = 59;
constexpr std::int16_t kQuestionVariant = 1;
// SetEraseItemText adds the receipt's mode to this, so a blank new receipt (mode 0) takes text 31
// and an unchangeable one (mode 3) takes 34. The five texts must stay in the order of the modes.
constexpr std::int16_t kEditItemFirst = 31;
constexpr std::int16_t kTitleItem = 60;
constexpr std::int16_t kOutOfBalanceToSaveItem = 30;
constexpr std::int16_t kCustomerDocumentsAlert = 1411;
constexpr std::int16_t kDateCheckNew = 15;
constexpr std::int16_t kDateCheckChange = 16;
constexpr std::int16_t kDateCheckReversal = 35;
constexpr std::int16_t kPrefChoiceOnOpen = 860;
constexpr std::int16_t kCardMemoItem = 1;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 255;
// One row of buttons for each mode, 0 to 4. OnItemHit takes ids from 10 up to, but not including,
// 10 * (5 + 1) = 60 as these buttons, so a further mode needs a higher count here.
constexpr std::int32_t kModeRows = 5;

// The window object keeps no copy of its own. A reference taken here stays valid while a load or a
// new receipt replaces the contents, but a pointer to one of its lines does not have to.
ReceiveMoneyReceipt& Receipt() { return ShownReceiveMoneyReceipt(); }

std::int32_t RowCount() { return LineCount(Receipt().lines); }

// The grid's data rows are the allocation lines: grid row 0 is line 1.
constexpr std::int32_t kFirstAllocationLine = 1;

// An allocation row (1 and up) of the receipt, or null.
TransactionLine* Row(std::int32_t row) {
  return row >= 1 && row < RowCount() ? &Receipt().lines[row] : nullptr;
}

// Zero shows as an empty text, which suits entry fields and cells. The totals call FormatCurrency
// directly and so do show a zero.
sys::CString Amount(double x) { return x != 0 ? FormatCurrency(x, 2, 1) : sys::CString(); }

// A row of this window has at most one job, kept as the first allocation entry; 0 means no job.
std::int32_t RowJob(const TransactionLine& line) {
  return AllocationCount(line.jobAllocations) > 0 ? line.jobAllocations[0].target : 0;
}

// A job allocation follows its row's amount.
void FollowAmount(TransactionLine& line) {
  // The allocation holds its own copy of the amounts. When a row with a job goes from a credit of
  // 50 to 80, the entry would stay at 50 unless this runs after the line has been changed.
  if (AllocationCount(line.jobAllocations) == 0) return;
  line.jobAllocations[0].debit = line.debit;
  line.jobAllocations[0].credit = line.credit;
}

// Job 0 frees the allocation. Otherwise a block of one entry is made when there is none, or the
// present one is overwritten, with the line's current debit and credit. If the block cannot be
// made, the line is left without a job.
void SetRowJob(TransactionLine& line, std::int32_t job) {
  if (job == 0) {
    DisposeAndClear(&line.jobAllocations);
    return;
  }
  if (AllocationCount(line.jobAllocations) == 0) NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
  if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, job, 0, 0};
}

// Gives -1 for account 0 or a record that cannot be read, which keeps a missing account apart from
// a field holding 0. DetailAccount wants exactly 0 and BankAccount more than 0 as well, so a
// missing account fails both. The value is copied out before the record is released.
std::int16_t AccountFlag(std::int32_t account, int field) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return -1;
  const std::int16_t value = GetField<std::int16_t>(r, field);
  ReleaseRecord(kRecordTypeAccount, account);
  return value;
}

bool DetailAccount(std::int32_t account) { return AccountFlag(account, account::kHeader) == 0; }

bool BankAccount(std::int32_t account) {
  return DetailAccount(account) && AccountFlag(account, account::kBanking) > 0;
}

// The balance is read while the record is held and returned after its release; no account, or one
// that is gone, counts as 0.
double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// Opening and committing the date field both ask here, so one edit uses the same check at both
// ends. Mode 2 gives 16, the reversal (mode 4) 35 and the remaining modes 15.
std::int16_t DateCheck(std::int32_t mode) {
  if (mode == 2) return kDateCheckChange;
  return mode == 4 ? kDateCheckReversal : kDateCheckNew;
}

bool IsAccountColumn(std::int32_t c) { return c == kReceiveColumnAccount || c == kReceiveColumnAccountByName; }

// Whether the customer has invoices or orders still to be paid.
bool CustomerHasOpenDocuments(std::int32_t card, DayNumber date) {
  // No card, or one that does not fit a payment document, is answered before anything is gathered.
  // The set exists just for the count, which is taken before the set is cleared.
  if (card == 0 || !PaymentDocument_CardFits(card, 0)) return false;
  PaymentApplicationSet set;
  PaymentSet_AddOpenDocuments(&set, card, date);
  const bool open = PaymentSet_Count(set) > 0;
  PaymentSet_Clear(&set);
  return open;
}

// The controller is made at first use and kept in the slot of its kind, so later calls reach the
// same object with its flags as they were left. The cast relies on nothing else being put into
// that slot.
ReceiveMoneyWindow* Controller() {
  WindowController** slot = KindControllerSlot(kReceiveMoneyWindowKind);
  if (*slot == nullptr) *slot = new ReceiveMoneyWindow();
  return static_cast<ReceiveMoneyWindow*>(*slot);
}

}  // namespace

// This receipt outlives the window: OnClose releases what it holds, while the object itself
// remains for the next opening.
ReceiveMoneyReceipt& ShownReceiveMoneyReceipt() {
  static ReceiveMoneyReceipt receipt;
  return receipt;
}

// A waiting place for a receipt made elsewhere. Lines that are not null are the sign that one is
// waiting; TakePrefill then either swaps it into the window or frees it.
ReceiveMoneyReceipt& ReceiveMoneyHandOver() {
  static ReceiveMoneyReceipt receipt;
  return receipt;
}

ReceiveMoneyWindow::ReceiveMoneyWindow()
    : WindowController(kReceiveMoneyWindowKind, kReceiveAccountField, kReceiveMemoField) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t ReceiveMoneyWindow::OnOpen() {
  // Asked before the window is opened, since afterwards the answer would be yes in either case. A
  // window that was already open is brought up with its receipt, flags and remembered date
  // untouched.
  const bool wasOpen = IsKindOpen(kReceiveMoneyWindowKind);
  OpenControllerWindow(kReceiveMoneyWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  // Without a bank account there is nowhere to deposit to. The window is already open by now, so
  // its closing is queued, and the 0 returned makes TakePrefill, ShowTemplate and OnOpenWithRecord
  // stop before they load anything.
  if (FindDefaultBankAccount() == 0) {
    AlertFromStringList(kReceiveMoneyTexts, kNoDepositAccountItem);
    PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
    ProgramFailureFlag = 1;
    return 0;
  }
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  // Lowered at each real opening. Callers that want the window to close after recording must
  // therefore raise it after OnOpen has returned, not before.
  closeAfterRecording_ = false;
  savedDate_ = TodayDayNumber;
  savedChoice_ = GetPreferenceValue(kPrefChoiceOnOpen) != 0;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  SetTitle(GetIndString(kReceiveMoneyTexts, kTitleItem).c_str());
  ShowNewReceipt();
  return 1;
}

// A blank receipt into the account shown before, else the first bank
// account, dated as the last new receipt was.
void ReceiveMoneyWindow::ShowNewReceipt() {
  ReceiveMoneyReceipt& r = Receipt();
  // The account carries over only from a receipt that counts as new. After looking at a recorded
  // one (mode 2 or 3) the default bank account is used instead. It is tested again because it may
  // have stopped being a bank account since it was chosen.
  std::int32_t account = r.mode <= 1 && BankAccount(r.depositAccount) ? r.depositAccount : 0;
  if (account == 0) account = FindDefaultBankAccount();
  ReceiveMoney_NewReceipt(&r, account, savedChoice_, savedDate_ != 0 ? savedDate_ : TodayDayNumber);
  // The flags go down before RefreshAll, because RefreshButtons reads changed_ to enable the two
  // recurring buttons.
  changed_ = false;
  fromStatement_ = false;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  BeginEditField(kReceiveDateField);
}

std::int32_t ReceiveMoneyWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // One number carries three requests: a negative one is a template (-12 opens template 12), 0 is
  // a waiting entry or a blank receipt, and a positive one is the first journal line of a recorded
  // receipt.
  if (firstLine < 0) return ShowTemplate(-firstLine);
  if (firstLine <= 0) {
    // A handed-over receipt goes before one made from a statement line. The second argument
    // decides whether recording will also remove the line from the statement.
    if (ReceiveMoneyHandOver().lines != nullptr) return TakePrefill(ReceiveMoneyHandOver(), false);
    return StatementReceiptPrefill().lines != nullptr ? TakePrefill(StatementReceiptPrefill(), true) : OnOpen();
  }
  const bool wasOpen = IsKindOpen(kReceiveMoneyWindowKind);
  if (wasOpen) {
    OpenControllerWindow(kReceiveMoneyWindowKind);
    // The field being edited is committed before changed_ is tested, since that commit may itself
    // raise the flag. If the text is refused, the window stays on that field and the recorded
    // receipt is not shown.
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      AlertInvalidEntry();
      ProgramFailureFlag = 1;
      return 1;
    }
  } else {
    if (OnOpen() == 0) return 0;
    // A window opened just for this receipt closes once it is dealt with, while one that was open
    // already goes on with a blank receipt.
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  ShowRecorded(firstLine);
  return 1;
}

// The entry made from a statement line becomes the window's; a window
// with changes of its own refuses it, and the statement line stays.
std::int32_t ReceiveMoneyWindow::TakePrefill(ReceiveMoneyReceipt& prefill, bool fromStatement) {
  if (IsKindOpen(kReceiveMoneyWindowKind)) {
    OpenControllerWindow(kReceiveMoneyWindowKind);
    if (CommitCurrentField(1) == 0 || changed_) {
      if (changed_) AlertInvalidEntry();
      // A refused entry is freed as well, so its lines are not left behind to be taken for a
      // waiting receipt at the next opening.
      ReceiveMoney_FreeReceipt(&prefill);
      ProgramFailureFlag = 1;
      return 1;
    }
  } else {
    if (OnOpen() == 0) {
      ReceiveMoney_FreeReceipt(&prefill);
      return 0;
    }
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  // The window's old receipt is freed before the swap. Otherwise its lines would pass into the
  // hand-over place, where lines that are not null mean that an entry is waiting.
  ReceiveMoney_FreeReceipt(&Receipt());
  std::swap(Receipt(), prefill);
  fromStatement_ = fromStatement;
  // The entry counts as a change although nothing was typed yet, so closing the window asks first
  // and another receipt cannot replace it unnoticed.
  changed_ = true;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  EditCell(kFirstAllocationLine, 0);
  return 1;
}

// A new receipt made from a recurring template: a window with changes of
// its own refuses it.
std::int32_t ReceiveMoneyWindow::ShowTemplate(std::int32_t templateId) {
  // Without the use flag the template itself is being edited. The answer waits in a local until
  // the template has loaded, so a refusal on the way leaves templateEditing_ as it was.
  const bool editing = !TakeRecurringUseFlag(kReceiveMoneyWindowKind);
  if (IsKindOpen(kReceiveMoneyWindowKind)) {
    OpenControllerWindow(kReceiveMoneyWindowKind);
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      AlertInvalidEntry();
      ProgramFailureFlag = 1;
      return 1;
    }
  } else if (OnOpen() == 0) {
    return 0;
  }
  CommitCurrentField(0);
  ReceiveMoneyReceipt& r = Receipt();
  if (!ReceiveMoney_LoadTemplate(&r, templateId, savedDate_ != 0 ? savedDate_ : TodayDayNumber)) {
    ShowNewReceipt();
    return 1;
  }
  // Edited from the recurring list, Record writes the lines back over the
  // template and the window closes.
  templateEditing_ = editing;
  if (editing) closeAfterRecording_ = true;
  changed_ = false;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  // RefreshAll puts the receipt's own category into the field, so the template's must be set after
  // it. TakeCategoryOfField then reads the field back, which keeps the receipt and the window on
  // the same category.
  CategoryField_FromType8(templateId, CurrentWindow);
  TakeCategoryOfField();
  BeginEditField(kReceiveDateField);
  return 1;
}

void ReceiveMoneyWindow::ShowRecorded(std::int32_t firstLine) {
  ReceiveMoneyReceipt& r = Receipt();
  // The date and deposit choice of a new receipt are put aside before the load overwrites them, so
  // the next blank receipt can start from them. Those of a recorded receipt are not remembered.
  if (r.mode <= 1) {
    savedDate_ = r.date;
    savedChoice_ = r.toUndeposited;
  }
  if (!ReceiveMoney_Load(&r, firstLine)) {
    ShowNewReceipt();
    return;
  }
  changed_ = false;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  // As with a template, the category is filled in after RefreshAll and then read back into the
  // receipt; read earlier, it would be whatever the field showed before.
  CategoryField_FromJournalEntry(firstLine, CurrentWindow);
  TakeCategoryOfField();
  // An unchangeable receipt has its header fields disabled, so the focus goes to the default
  // button instead of the date.
  if (r.mode == 3) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kReceiveDateField);
  }
}

// The window holds the receipt's currency, which its currency controls
// name.
void ReceiveMoneyWindow::TakeReceiptCurrency() {
  // The window kind is set on a copy, which leaves the currency held by the receipt as it was.
  TransactionCurrency currency = Receipt().currency;
  currency.windowKind = kReceiveMoneyWindowKind;
  TransactionCurrency_StoreInWindow(currency, kReceiveMoneyWindowKind);
}

// After changes elsewhere the receipt is checked again; what was replaced
// or cleared is said, and a receipt that can no longer be shown closes the
// window.
std::int32_t ReceiveMoneyWindow::OnRefresh() {
  if (CurrentSlot() == nullptr) return 0;
  const CashRecheck found = ReceiveMoney_Recheck(&Receipt());
  if (!ShowCashRecheck(found, kReceiveMoneyTexts, kReceiveMoneyWindowKind)) return 1;
  RefreshAll();
  return 1;
}

// --- Layout by mode ------------------------------------------------------------------------

void ReceiveMoneyWindow::RefreshAll() {
  TakeReceiptCurrency();
  ShowCategoryFields();
  RefreshButtons();
  RefreshRows();
  // SetEraseItemText hands its wording back through this, but it is called here for setting the
  // Edit menu's item to suit the mode; the text itself is dropped.
  sys::CString text;
  SetEraseItemText(text);
}

// The category's field, arrow and label show while categories are tracked,
// with the receipt's category.
void ReceiveMoneyWindow::ShowCategoryFields() {
  const std::int32_t hidden = CategoryTrackingOn() ? 0 : 1;
  for (const std::int32_t id : {kCategoryField, kCategoryArrow, kCategoryLabel}) {
    SetFieldHiddenById(id, hidden, 0, CurrentWindow);
  }
  // An unchangeable receipt keeps the category it was recorded under.
  ShowCategoryControls(Receipt().mode == 3 ? 0 : -1, Receipt().category, CurrentWindow, -1);
}

// The category shown with a recorded receipt or a template becomes the
// receipt's.
void ReceiveMoneyWindow::TakeCategoryOfField() {
  // The window holds the choice, so this must run after the category field has been set and before
  // the receipt is recorded or saved as a template.
  Receipt().category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
}

void ReceiveMoneyWindow::RefreshButtons() {
  const ReceiveMoneyReceipt& r = Receipt();
  ShowModeButtonRow(r.mode, kModeRows);
  // The deposit choice is made on a new receipt in the local currency only.
  const bool radios = r.mode <= 1 && r.currency.currency == 0;
  SetItemVisible(kReceiveToAccountRadio, radios ? 1 : 0);
  SetItemVisible(kReceiveUndepositedRadio, radios ? 1 : 0);
  SetItemCheck(kReceiveToAccountRadio, r.toUndeposited ? 0 : 1);
  SetItemCheck(kReceiveUndepositedRadio, r.toUndeposited ? 1 : 0);
  // Use Recurring waits for a window without changes; Save as Recurring
  // wants something to save.
  SetItemEnabled(kReceiveUseRecurringButton, !changed_ && r.mode != 1 ? 1 : 0);
  // With no template behind it, a blank receipt needs a change first, while modes 2 to 4 already
  // have something to save. SaveAsRecurring repeats the same test.
  SetItemEnabled(kReceiveSaveRecurringButton, r.mode != 1 && (r.mode != 0 || changed_) ? 1 : 0);
  SetItemCheck(kReceiveTaxInclusiveBox, r.taxInclusive ? 1 : 0);
  // A receipt shown only, that was paid with no method, has no details.
  SetItemVisible(kReceiveDetailsButton, r.mode != 3 || r.details.method > 0 ? 1 : 0);
}

// Turns a cell into a receipt line: the grid counts from 0 and the allocation lines from 1, so the
// first visible row of an unscrolled grid gives 1. A cell that belongs to no row gives -1.
std::int32_t ReceiveMoneyWindow::RowOfCell(std::int32_t cellId) const {
  const std::int32_t row = ListRowOfCell(kGrid, kReceiveColumns, cellId);
  return row < 0 ? -1 : kFirstAllocationLine + row;
}

// The reverse of RowOfCell, taking the deposit line off again before the grid is asked. The answer
// depends on how far the list is scrolled.
std::int32_t ReceiveMoneyWindow::CellOf(std::int32_t row, std::int32_t column) const {
  return ListCellOfRow(kGrid, kReceiveColumns, row - kFirstAllocationLine, column);
}

// Cells are enabled while the receipt may be changed; an amount, job or
// memo only once its row has an account. The deposit account is typed
// while the money goes to it or a recorded receipt is shown (which shows
// the account its money went to, undeposited funds included); the header
// of an unchangeable receipt is shown only.
void ReceiveMoneyWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const ReceiveMoneyReceipt& r = Receipt();
  // The deposit line is no grid row, so a receipt of two lines gives the list one row.
  SetControlData(kGrid, RowCount() - kFirstAllocationLine);
  const bool editable = r.mode != 3;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Cells are numbered row by row from kGridFirstCellId, so the remainder after dividing by the
    // column count is the column, whichever row the cell stands in.
    const std::int32_t column = (id - kGridFirstCellId) % kReceiveColumns;
    const TransactionLine* line = Row(RowOfCell(id));
    bool enabled = line != nullptr && editable;
    if (IsAccountColumn(column)) {
      // The grid has columns for both ways of naming an account, and just the set matching
      // accountsByName_ takes typing.
      enabled = enabled && (column == kReceiveColumnAccountByName) == accountsByName_;
    } else if (column == kReceiveColumnAmount || column == kReceiveColumnJob || column == kReceiveColumnMemo) {
      // A row past the last line has no line to read; enabled is already false for it, so the test
      // stops before line is used.
      enabled = enabled && line->account != 0;
    } else {
      // The arrow columns end up here too. They cannot be typed in, but a click on them is handled
      // in OnFieldHit.
      enabled = false;
    }
    SetFieldState(i, line != nullptr ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  const bool depositShown = !r.toUndeposited || r.mode > 1;
  for (const std::int32_t id : {kReceiveAccountField, kAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ || !depositShown ? 1 : 0, 0, CurrentWindow);
  }
  SetFieldHiddenById(kReceiveAccountByNameField, accountsByName_ && depositShown ? 0 : 1, 0, CurrentWindow);
  SetFieldHiddenById(kUndepositedNumberField, accountsByName_ || depositShown ? 1 : 0, 0, CurrentWindow);
  SetFieldHiddenById(kUndepositedNameField, !accountsByName_ || depositShown ? 1 : 0, 0, CurrentWindow);
  // This loop reads the hidden flags that the calls above have just set, so it must come after
  // them. A hidden field is never enabled, or it could be reached without being seen.
  for (const std::int32_t id : {kReceiveAccountField, kReceiveAccountByNameField, kReceiveIdField, kReceiveDateField,
                                kReceiveCardField, kReceiveAmountField, kReceiveMethodField, kReceiveMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i < 0) continue;
    const bool hidden = (slot->fields[i].flags & kFieldHidden) != 0;
    SetFieldState(i, hidden ? 0 : 1, editable && !hidden ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Once the list has moved, the same cells stand for other lines, so their states are worked out
// again; without a move nothing needs redoing.
void ReceiveMoneyWindow::ScrollToRow(std::int32_t row) {
  if (ScrollListToRow(kGrid, row - kFirstAllocationLine)) RefreshRows();
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString ReceiveMoneyWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(RowOfCell(fieldId), (fieldId - kGridFirstCellId) % kReceiveColumns);
}

sys::CString ReceiveMoneyWindow::HeaderText(std::int32_t fieldId) const {
  const ReceiveMoneyReceipt& r = Receipt();
  // The account fields and the balance show the account in use, so a recorded receipt that was
  // grouped shows undeposited funds and its balance.
  const std::int32_t inUse = ReceiveMoney_AccountInUse(r);
  switch (fieldId) {
    case kReceiveAccountField: return inUse != 0 ? Account_GetNumberText(inUse, true) : sys::CString();
    case kReceiveAccountByNameField:
    case kAccountNameField: return inUse != 0 ? Account_GetName(inUse) : sys::CString();
    case kUndepositedNumberField:
      return r.undepositedAccount != 0 ? Account_GetNumberText(r.undepositedAccount, true) + "  " +
                                             Account_GetName(r.undepositedAccount)
                                       : sys::CString();
    case kUndepositedNameField: return r.undepositedAccount != 0 ? Account_GetName(r.undepositedAccount) : sys::CString();
    case kReceiveIdField: return r.idNumber.c_str();
    case kReceiveDateField: return r.date != 0 ? FormatDate(r.date, r.dateFlag ? 1 : 0) : sys::CString();
    case kReceiveCardField: return r.card != 0 ? Card_GetName(r.card) : sys::CString();
    case kReceiveAmountField: return Amount(r.amountReceived);
    case kReceiveMethodField: return r.details.method > 0 ? ListEntry_GetName(r.details.method) : sys::CString();
    case kReceiveMemoField: return r.memo.c_str();
    case kCategoryField: return GetCategoryName(r.category).c_str();
    case kCategoryLabel: return CategoryLabelText(kCategoryLabel, CurrentWindow).c_str();
    case kBalanceField: return FormatCurrency(AccountBalance(inUse), 2, 1);
    // The allocated total is not stored but worked out: with 100.00 received and 30.00 out of
    // balance it shows 70.00. Rounding keeps stray binary fractions out of the figure.
    case kAllocatedField: return FormatCurrency(RoundToDecimals(2, r.amountReceived - r.outOfBalance), 2, 1);
    case kReceivedField: return FormatCurrency(r.amountReceived, 2, 1);
    case kOutOfBalanceField: return FormatCurrency(r.outOfBalance, 2, 1);
    default: return {};
  }
}

sys::CString ReceiveMoneyWindow::CellText(std::int32_t row, std::int32_t column) const {
  const TransactionLine* line = Row(row);
  // A row without an account draws nothing at all, which matches its amount, job and memo cells
  // being disabled.
  if (line == nullptr || line->account == 0) return {};
  switch (column) {
    case kReceiveColumnAccount: return accountsByName_ ? sys::CString() : Account_GetNumberText(line->account, true);
    case kReceiveColumnAccountName: return accountsByName_ ? sys::CString() : Account_GetName(line->account);
    case kReceiveColumnAccountByName: return accountsByName_ ? Account_GetName(line->account) : sys::CString();
    case kReceiveColumnAmount: return Amount(ReceiveMoney_RowAmount(*line));
    case kReceiveColumnJob: return Job_GetText(RowJob(*line));
    case kReceiveColumnMemo: return line->memo != nullptr ? sys::CString(line->memo) : sys::CString();
    default: return {};
  }
}

std::int32_t ReceiveMoneyWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left to its edit control. The align field exists only to place the
    // grid over it, so it has no text to draw.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kReceiveColumns : -1;
    const bool right = column == kReceiveColumnAmount || field.id == kReceiveAmountField || field.id == kBalanceField ||
                       field.id == kAllocatedField || field.id == kReceivedField || field.id == kOutOfBalanceField;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t ReceiveMoneyWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t ReceiveMoneyWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t ReceiveMoneyWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (CategoryField_Click(fieldIndex)) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(id);
    if (Row(row) == nullptr) return 0;
    const std::int32_t column = (id - kGridFirstCellId) % kReceiveColumns;
    if (column == kReceiveColumnAccountArrow || column == kReceiveColumnByNameArrow ||
        column == kReceiveColumnJobArrow) {
      // An arrow acts on the cell next to it, so the edit in progress is committed first. The
      // command is posted only once that cell has opened, since it works on the field being
      // edited.
      if (CommitCurrentField(1) == 0) return 1;
      const std::int32_t target = column == kReceiveColumnJobArrow ? kReceiveColumnJob
                                  : accountsByName_                 ? kReceiveColumnAccountByName
                                                                    : kReceiveColumnAccount;
      if (EditCell(row, target)) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    }
    currentRow_ = row;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// Gives 0 for a header field, a row that does not exist or a disabled cell, such as the job of a
// row without an account. Otherwise the cell is opened and its row becomes the current one.
std::int32_t ReceiveMoneyWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId || Row(RowOfCell(fieldId)) == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  currentRow_ = RowOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool ReceiveMoneyWindow::EditCell(std::int32_t row, std::int32_t column) {
  if (Row(row) == nullptr) return false;
  currentRow_ = row;
  // Scrolling comes first because the cell that stands for a row changes with the scroll position.
  ScrollToRow(row);
  const std::int32_t cell = CellOf(row, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

// The field helpers are called with 1 here to open a field and with 0 in CommitHeader and
// CommitCell to take its text back. A field's arguments should agree on both sides. What they
// leave in EditString becomes the edit's text.
std::int32_t ReceiveMoneyWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  ReceiveMoneyReceipt& r = Receipt();
  const std::int32_t id = slot->editFieldId;
  std::int32_t out = 0;
  switch (id) {
    case kReceiveAccountField:
    case kReceiveAccountByNameField:
      AccountField_Handle(1, ReceiveMoney_AccountInUse(r), -1, &out, "", false, false);
      break;
    case kReceiveIdField: {
      sys::CString number = r.idNumber.c_str();
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(kIdLength);
      break;
    }
    case kReceiveDateField: {
      std::int32_t yearEnd = r.dateFlag ? 1 : 0;
      DateField_HandleValidated(1, &r.date, &yearEnd, DateCheck(r.mode));
      break;
    }
    case kReceiveAmountField:
      AllowAmountKeys(kAmountKeys, 2, true);
      EditString = Amount(r.amountReceived);
      break;
    case kReceiveCardField: CardField_HandleNoNew(1, r.card, kCardLookupList, &out); break;
    case kReceiveMethodField: ListEntryField_Handle(1, r.details.method > 0 ? r.details.method : 0, &out); break;
    case kReceiveMemoField: {
      sys::CString memo = r.memo.c_str();
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    case kCategoryField:
      // A lookup edit: Display List opens the categories' list on it.
      if (CategoryField_Commit(true) == 0) return 0;
      break;
    default: {
      const std::int32_t row = RowOfCell(id);
      const TransactionLine* line = Row(row);
      if (line == nullptr) return 0;
      currentRow_ = row;
      switch ((id - kGridFirstCellId) % kReceiveColumns) {
        case kReceiveColumnAccount:
        case kReceiveColumnAccountByName: AccountField_Handle(1, line->account, -1, &out, "", true, false); break;
        case kReceiveColumnAmount: {
          AllowAmountKeys(kAmountKeys, 2, true);
          // A row without an amount offers what is still to allocate.
          const double amount = ReceiveMoney_RowAmount(*line);
          // With 100.00 received and 60.00 allocated, an empty row opens with 40.00. Leaving the
          // cell accepts it, because CommitCell compares the text with the row's real amount of 0
          // and finds a difference.
          EditString = Amount(amount != 0 ? amount : r.outOfBalance);
          break;
        }
        case kReceiveColumnJob: JobField_Handle(1, RowJob(*line), 0, &out); break;
        case kReceiveColumnMemo: {
          sys::CString memo = line->memo != nullptr ? line->memo : "";
          TextField_Handle(1, &memo, 1, kMemoLength);
          break;
        }
        default: return 0;
      }
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// The buttons are redone only on the first change, as that is when the two recurring buttons
// switch; later changes leave them alone.
void ReceiveMoneyWindow::MarkChanged() {
  const bool was = changed_;
  changed_ = true;
  if (!was) RefreshButtons();
}

namespace {

// An emptied method field clears the method once the user agrees; one
// gone meanwhile is cleared with a word that it was.
bool MayClearMethod(std::int32_t method) {
  if (PaymentMethodKind(method) < 0) {
    AlertFromStringList(kReceiveMoneyTexts, kMethodGoneItem);
    return true;
  }
  // The answer comes back through ProgramFailureFlag. It is lowered again because a No is no
  // failed edit: the field still closes and goes on showing the old method.
  AlertListAt(kReceiveMoneyTexts, kClearMethodItem, kQuestionVariant);
  const bool cleared = ProgramFailureFlag == 0;
  ProgramFailureFlag = 0;
  return cleared;
}

// No method: the payment texts go with it; the notes stay.
void ClearPaymentMethod(PaymentDetailsBlock* details) {
  PaymentDetailsBlock emptied;
  emptied.ownerWord = kReceiveMoneyWindowKind;
  emptied.card = details->card;
  emptied.notes = details->notes;
  // The old texts are wiped before the new block replaces them, since afterwards they could no
  // longer be reached to be overwritten.
  PaymentDetails_WipeSecrets(details);
  *details = emptied;
}

}  // namespace

// Leaving the switch by break marks the receipt changed, while return does not. On a blank new
// receipt the number, date, payer, method and memo return without marking it; the account, amount
// and category do mark it.
void ReceiveMoneyWindow::CommitHeader(std::int32_t fieldId) {
  ReceiveMoneyReceipt& r = Receipt();
  std::int32_t out = 0;
  switch (fieldId) {
    case kReceiveAccountField:
    case kReceiveAccountByNameField:
      AccountField_Handle(0, ReceiveMoney_AccountInUse(r), -1, &out, "", false, false);
      if (ProgramFailureFlag != 0 || out == ReceiveMoney_AccountInUse(r)) return;
      // The deposit account must be a detail bank account. For anything else the lookup list is
      // shown and the receipt keeps its account.
      if (!BankAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      ReceiveMoney_SetDepositAccount(&r, out);
      RefreshAll();
      break;
    case kReceiveIdField: {
      sys::CString number = r.idNumber.c_str();
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0 || r.idNumber == number.c_str()) return;
      r.idNumber = number.c_str();
      if (r.mode == 0) return;  // a new receipt is not changed by its number alone
      break;
    }
    case kReceiveDateField: {
      const DayNumber before = r.date;
      std::int32_t yearEnd = r.dateFlag ? 1 : 0;
      DateField_HandleValidated(0, &r.date, &yearEnd, DateCheck(r.mode));
      r.dateFlag = yearEnd != 0;
      if (r.date == before || r.mode == 0) return;
      break;
    }
    case kReceiveAmountField: {
      // Both sides are compared in whole cents, so typing 12.3 over 12.30 is no change and leaves
      // the allocation alone.
      const double amount = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      if (amount == r.amountReceived) return;
      ReceiveMoney_SetAmountReceived(&r, amount);
      // A single allocation line may just have taken the whole amount, and
      // ReceiveMoney_SetAmountReceived knows nothing of the job entries' copies in this window's
      // terms, so they are brought into line here.
      for (std::int32_t i = 1; i < RowCount(); ++i) FollowAmount(r.lines[i]);
      break;
    }
    case kReceiveCardField:
      // An emptied field means no payer, so the card lookup is skipped and 0 goes on to
      // ChooseCard.
      if (EditString.IsEmpty()) {
        out = 0;
      } else {
        CardField_HandleNoNew(0, r.card, kCardLookupList, &out);
        if (ProgramFailureFlag != 0) return;
      }
      if (out == r.card) return;
      ChooseCard(out);
      if (r.mode == 0) return;
      break;
    case kReceiveMethodField:
      if (EditString.IsEmpty()) {
        if (r.details.method <= 0 || !MayClearMethod(r.details.method)) return;
        ClearPaymentMethod(&r.details);
      } else {
        ListEntryField_Handle(0, r.details.method > 0 ? r.details.method : 0, &out);
        if (ProgramFailureFlag != 0 || out == r.details.method) return;
        ReceiveMoney_SetPaymentMethod(&r, out);
      }
      if (r.mode == 0) return;
      break;
    case kReceiveMemoField: {
      sys::CString text = r.memo.c_str();
      TextField_Handle(0, &text, 1, kMemoLength);
      text.TrimRight();
      if (r.memo == text.c_str()) return;
      r.memo = text.c_str();
      if (r.mode == 0) return;
      break;
    }
    case kCategoryField: {
      // The old category is kept for the comparison, because TakeCategoryOfField overwrites the
      // receipt's.
      const std::int32_t before = r.category;
      CategoryField_Commit(false);
      TakeCategoryOfField();
      if (ProgramFailureFlag != 0 || r.category == before) return;
      break;
    }
    default: return;
  }
  MarkChanged();
}

// The card's memo, payment method and payment texts come with it; a
// customer's default account goes to every row that has an account. A
// customer with invoices still to pay may be handed on to Receive Payments.
void ReceiveMoneyWindow::ChooseCard(std::int32_t card) {
  ReceiveMoneyReceipt& r = Receipt();
  ReceiveMoney_SetCard(&r, card);
  // Clearing the payer stops here, so the memo and the rows' accounts stay as they were.
  if (card == 0) return;
  sys::CString memo = Card_GetTextItem(card, kCardMemoItem);
  // A card without a memo of its own gives its full name, so the receipt still says who paid.
  if (memo.IsEmpty()) memo = Card_GetFullName(card);
  r.memo = memo.c_str();
  const std::int32_t account = Card_GetDefaultAccount(card);
  if (account != 0 && DetailAccount(account)) {
    for (std::int32_t i = 1; i < RowCount(); ++i) {
      if (r.lines[i].account != 0) r.lines[i].account = account;
    }
  }
  if (CustomerHasOpenDocuments(card, r.date)) OfferReceivePayments();
}

// Asks whether the money pays the customer's invoices; on yes the receipt
// goes to Receive Payments and this window lets it go. A recorded receipt
// stays in the file until the payment that replaces it is recorded.
bool ReceiveMoneyWindow::OfferReceivePayments() {
  ReceiveMoneyReceipt& r = Receipt();
  if (r.mode == 3) return false;
  if (AlertKind2(kCustomerDocumentsAlert) != 2) return false;
  ReceiptHandOver handOver;
  handOver.card = r.card;
  handOver.date = r.date;
  handOver.dateFlag = r.dateFlag;
  // A number still to be assigned is only a marker text, so it is not handed on as if it were a
  // real number.
  if (r.idNumber != SpendMoney_ToBeAssignedMarker()) handOver.number = r.idNumber;
  handOver.memo = r.memo;
  handOver.amount = r.amountReceived;
  handOver.replacesReceipt = r.mode == 2 ? r.recordId : 0;
  // The details are put in place before the command that opens Receive Payments is posted, so they
  // are ready when it runs.
  Payments_SetReceiptHandOver(handOver);
  PostRegistryCommand(kReceivePaymentsKind, -r.card);
  // This runs in the middle of a field commit, so the window is not closed here. OnFieldEditEnd
  // sees the flag and cancels once the edit has ended.
  handingOver_ = true;
  return true;
}

void ReceiveMoneyWindow::CommitCell(std::int32_t row, std::int32_t column) {
  ReceiveMoneyReceipt& r = Receipt();
  TransactionLine* line = Row(row);
  if (line == nullptr) return;
  std::int32_t out = line->account;
  switch (column) {
    case kReceiveColumnAccount:
    case kReceiveColumnAccountByName:
      AccountField_Handle(0, line->account, -1, &out, "", true, false);
      if (ProgramFailureFlag != 0 || out == line->account) return;
      // An account of 0 is let through, since it clears the row; a header account or one that is
      // gone brings up the lookup list instead.
      if (out != 0 && !DetailAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      ReceiveMoney_SetRowAccount(&r, row, out);
      break;
    case kReceiveColumnAmount: {
      const double amount = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      if (amount == ReceiveMoney_RowAmount(*line)) return;
      ReceiveMoney_SetRowAmount(&r, row, amount);
      // The row is looked up again in the receipt instead of through the pointer taken before the
      // call, so this does not depend on the line array having stayed in place.
      FollowAmount(r.lines[row]);
      break;
    }
    case kReceiveColumnJob: {
      const std::int32_t before = RowJob(*line);
      std::int32_t job = before;
      JobField_Handle(0, before, 0, &job);
      if (ProgramFailureFlag != 0 || job == before) return;
      SetRowJob(r.lines[row], job);
      if (r.mode == 0) return;
      break;
    }
    case kReceiveColumnMemo: {
      sys::CString memo = line->memo != nullptr ? line->memo : "";
      TextField_Handle(0, &memo, 1, kMemoLength);
      memo.TrimRight();
      if (memo == (line->memo != nullptr ? line->memo : "")) return;
      // The old text is freed first and a new block made only for a text that is not empty, so a
      // line without a memo holds null.
      DisposeAndClear(&line->memo);
      if (!memo.IsEmpty()) line->memo = NewTextBlock(memo.c_str());
      if (r.mode == 0) return;
      break;
    }
    default: return;
  }
  MarkChanged();
}

// A failed edit skips the commit, and a refusal inside the commit shows as ProgramFailureFlag.
// Either one returns 0 before the grid is redone or the focus moves, so the user stays in the
// field.
std::int32_t ReceiveMoneyWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(RowOfCell(id), (id - kGridFirstCellId) % kReceiveColumns);
    else CommitHeader(id);
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  if (handingOver_) {
    handingOver_ = false;
    // The receipt now belongs to Receive Payments, so its changes are let go first and Cancel has
    // no changes left to ask about.
    changed_ = false;
    Cancel();
    return 1;
  }
  // The focus moves only after RefreshRows, because a newly entered account enables the other
  // cells of its row and may have added a blank row below.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A record chosen in the lookup list of an account, card, payment method
// or job goes into the edit and is committed at once.
std::int32_t ReceiveMoneyWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  // The category field takes its choice through its own call, so it is dealt with before the ids
  // of the other lookup fields are tested.
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  const bool lookupField = id == kReceiveAccountField || id == kReceiveAccountByNameField ||
                           id == kReceiveCardField || id == kReceiveMethodField;
  if (id < kGridFirstCellId && !lookupField) return 0;
  if (id >= kGridFirstCellId) {
    const std::int32_t column = (id - kGridFirstCellId) % kReceiveColumns;
    if (!IsAccountColumn(column) && column != kReceiveColumnJob) return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording, Cancel, Edit item 7, closing -----------------------------------------------

// Payment Details (button 72): the details of the receipt's payment method
// in the payment details window; a method gone meanwhile is re-checked.
bool ReceiveMoneyWindow::OpenPaymentDetails() {
  const AppWindowSlot* slot = CurrentSlot();
  // Remembered before the commit, which ends the edit, so the user can be put back into the same
  // field after the alert.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  ReceiveMoneyReceipt& r = Receipt();
  if (r.details.method <= 0) {
    AlertFromStringList(kReceiveMoneyTexts, kNoMethodItem);
    if (editField != 0) BeginEditField(editField);
    return false;
  }
  if (PaymentMethodKind(r.details.method) < 0) {
    PostAppEvent(7, kReceiveMoneyWindowKind);
    return false;
  }
  // The details window works with the amount as it stands now, after the commit above may have
  // changed it.
  r.details.amount = r.amountReceived;
  PostRegistryCommand(kPaymentDetailsKind, kReceiveMoneyWindowKind);
  return true;
}

// The details window stored its edits: the method field follows, and a
// recorded receipt shown is changed by them.
void ReceiveMoneyWindow::TakePaymentDetails() {
  ReceiveMoneyReceipt& r = Receipt();
  if (r.mode >= 2) MarkChanged();
  if (const std::int32_t own = ControllerWindowIndex(); own != -1) InvalidateWindowClient(own);
}

void ReceiveMoneyWindow::ToggleTaxInclusive() {
  ReceiveMoneyReceipt& r = Receipt();
  if (CommitCurrentField(1) == 0) return;
  ReceiveMoney_SetTaxInclusive(&r, !r.taxInclusive);
  // On an unchangeable receipt this mark is what makes Record write the tax-inclusive flag. The
  // box alone does not count as a change on a blank new receipt.
  if (r.mode != 0) MarkChanged();
  RefreshButtons();
}

// An unchangeable receipt whose tax-inclusive box was changed: only that
// is written, to every line of it.
bool ReceiveMoneyWindow::RecordTaxInclusiveOnly() {
  if (!BeginUpdate()) return false;
  const bool written = ReceiveMoney_RecordTaxInclusiveOnly(Receipt());
  // When the receipt is gone the update is ended as aborted, and the window is told only after
  // that, outside the update.
  if (!written) MarkUpdateForAbort();
  EndUpdate();
  if (!written) PostAppEvent(7, kReceiveMoneyWindowKind);
  return written;
}

void ReceiveMoneyWindow::SetDepositChoice(bool toUndeposited) {
  ReceiveMoneyReceipt& r = Receipt();
  if (r.mode > 1) return;
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return;
  if (toUndeposited && GetLinkedAccount(kRoleUndepositedFunds, 0) == 0) {
    LinkedAccounts_CheckRole(LinkedAccounts_Construct(0), kRoleUndepositedFunds, false);
    // Without a linked undeposited-funds account the choice falls back to the deposit account
    // after the check has run, so no receipt is grouped into account 0.
    toUndeposited = false;
  }
  r.undepositedAccount = GetLinkedAccount(kRoleUndepositedFunds, 0);
  ReceiveMoney_SetDepositChoice(&r, toUndeposited);
  // The receipt's own answer is remembered, not the one asked for, because a receipt in a foreign
  // currency is deposited whatever was chosen.
  savedChoice_ = r.toUndeposited;
  RefreshButtons();
  RefreshRows();
  // The change of choice may have hidden the field that was being edited, so it is reopened only
  // if it is still enabled.
  const std::int32_t index = editField != 0 ? FindFieldIndexById(editField, CurrentWindow) : -1;
  if (index >= 0 && (CurrentSlot()->fields[index].flags & kFieldEnabled) != 0) BeginEditField(editField);
}

// Records inside one update: a refusal or a failed posting writes
// nothing, not even a number taken from the counter. A changed recorded
// receipt is taken out and posted again.
bool ReceiveMoneyWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  ReceiveMoneyReceipt& r = Receipt();
  // This comes before the tests by mode: an edited template is in mode 1 and would otherwise be
  // posted as a new receipt.
  if (templateEditing_) return SaveEditedTemplate(editField);
  if (r.mode == 3 && changed_ && !RecordTaxInclusiveOnly()) return false;
  // An unchangeable receipt, or a recorded one without changes, has nothing to post, so the button
  // just moves on to a blank receipt or closes the window.
  if (r.mode == 3 || (r.mode == 2 && !changed_)) {
    if (closeAfterRecording_) {
      PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
      return true;
    }
    ShowNewReceipt();
    return true;
  }
  if (r.outOfBalance != 0) {
    AlertFromStringList(kReceiveMoneyTexts, kReceiveOutOfBalanceItem);
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!ReceiveMoney_LinesUsable(r)) {
    // The re-check names and clears what can no longer be used. Recording stops all the same, so
    // the user sees the altered lines before trying again.
    OnRefresh();
    ProgramFailureFlag = 1;
    return false;
  }
  if (!CategoryAccepted()) {
    if (ProgramFailureFlag == 0 && editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // A card payment that may go to the card service is checked first; it is
  // charged once the receipt is committed, never inside the update.
  const bool cardChecked = CardPayment_CheckBeforeRecording(&r.details, kReceiveMoneyWindowKind, r.mode,
                                                            r.amountReceived);
  // The card check runs first, and no update is begun when it refuses. ProgramFailureFlag is
  // lowered while the field is reopened and raised again, so callers still learn that nothing was
  // recorded.
  if (!cardChecked || !BeginUpdate()) {
    SetCardProcessingMode(kCardProcessingNone);
    CardPayment_WipeSecrets();
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (r.mode == 2) {
    if (IsTransactionChangeable(kRecordTypeJournal, r.recordId) == 0) {
      MarkUpdateForAbort();
      EndUpdate();
      SetCardProcessingMode(kCardProcessingNone);
      PostAppEvent(7, kReceiveMoneyWindowKind);
      return false;
    }
    // The old posting is taken out inside the same update that writes the new one, so an abort
    // brings it back. If taking it out fails, ReceiveMoney_Record is not called.
    UnpostTransactionWithCopy(r.recordId, false, false);
  }
  const std::int32_t first = ProgramFailureFlag == 0 ? ReceiveMoney_Record(&r) : 0;
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  // The first journal line is noted for the charge while the update is still open. The charge
  // itself follows EndUpdate, and only when no transaction is open any more.
  if (!failed && GetCardProcessingMode() == kCardProcessingCharge) CardPayment_ChargeAfterCommit(first);
  EndUpdate();
  SetCardProcessingMode(kCardProcessingNone);
  // The secrets go whether the recording succeeded or not, so after a failure they are not waiting
  // in the receipt for the next try.
  PaymentDetails_WipeSecrets(&r.details);
  if (!failed && IsInTransaction() == 0) CardPayment_ChargeCommitted();
  CardPayment_WipeSecrets();
  if (failed) {
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (r.mode <= 1) savedDate_ = r.date;
  // Setting the mode to 0 lets ShowNewReceipt keep the deposit account just used, which it does
  // only after a new receipt.
  r.mode = 0;
  changed_ = false;
  // The statement line goes only now that the receipt is recorded; after any of the refusals above
  // it is still there.
  if (fromStatement_) BankStatement_RemoveCurrentLine(&ShownStatementSession());
  fromStatement_ = false;
  if (closeAfterRecording_) {
    PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
    return true;
  }
  ShowNewReceipt();
  return true;
}

// A receipt made from a recurring template gives way to a blank one; any
// other window closes. Either way a changed receipt is let go only when the
// user agrees.
void ReceiveMoneyWindow::Cancel() {
  // Here the window stays open, so the question about changes is asked on the spot. In the other
  // case the queued closing reaches OnClose, which asks it.
  if (Receipt().mode == 1 && !closeAfterRecording_) {
    if (!MayCloseEntryWindow(*this, changed_, false)) {
      ReopenEditAfterRefusedClose(*this);
      return;
    }
    ShowNewReceipt();
    return;
  }
  PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
}

std::int32_t ReceiveMoneyWindow::SetEraseItemText(sys::CString& text) {
  const auto item = static_cast<std::int16_t>(kEditItemFirst + Receipt().mode);
  text = GetIndString(kReceiveMoneyTexts, item);
  SetEditMenuItemText(kReceiveMoneyTexts, item);
  return 1;
}

// Erase a new receipt or reversal, delete a changeable recorded one, turn
// an unchangeable one into its reversal.
bool ReceiveMoneyWindow::EditCommand() {
  ReceiveMoneyReceipt& r = Receipt();
  // The text being typed is dropped, not committed, and a failure left by that is cleared, since
  // the receipt is about to be erased, deleted or reversed anyway.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (r.mode == 3) {
    if (!ReceiveMoney_PrepareReversal(&r)) return false;
    // The reversal is unsaved work from the start, so leaving it asks first.
    changed_ = true;
    RefreshAll();
    BeginEditField(kReceiveDateField);
    return true;
  }
  if (r.mode == 2) {
    if (!BeginUpdate()) return false;
    // Tested again inside the update, because the receipt may have become unchangeable since it
    // was loaded. The update is then aborted and nothing is deleted.
    if (IsTransactionChangeable(kRecordTypeJournal, r.recordId) == 0) {
      MarkUpdateForAbort();
      EndUpdate();
      PostAppEvent(7, kReceiveMoneyWindowKind);
      return false;
    }
    UnpostTransactionWithCopy(r.recordId, true, false);
    const bool failed = ProgramFailureFlag != 0 || UpdateAbortMark;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
    if (failed) return false;
  }
  changed_ = false;
  // The mode is read before it is set to 0 below, since it tells a recorded receipt or reversal
  // from a new one, which is replaced by a blank receipt without closing the window.
  if (closeAfterRecording_ && r.mode >= 2) {
    PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
    return true;
  }
  r.mode = 0;
  ShowNewReceipt();
  return true;
}

std::int32_t ReceiveMoneyWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t ReceiveMoneyWindow::OnRecap(std::int32_t query) {
  // A query only learns that a recap is available; the table is built when the recap is really
  // asked for.
  if (query == 0) {
    CommitCurrentField(1);
    ProgramFailureFlag = 0;
    ReceiveMoney_BuildRecap(Receipt());
  }
  return 1;
}

// The receipt's category must be one it may be recorded with: a template's
// when made from one, the recorded transaction's when changing it.
bool ReceiveMoneyWindow::CategoryAccepted() const {
  const ReceiveMoneyReceipt& r = Receipt();
  // The record number is a template's in mode 1 and a journal line's in the other modes, so the
  // kind must be chosen with it or the number would point into the wrong file.
  const CategoryRecordRef ref{r.mode == 1 ? kRecordTypeTemplate : kRecordTypeJournal, r.recordId};
  return CategoryControls_FromRecord(ref, true, true, CurrentWindow);
}

bool ReceiveMoneyWindow::SaveEditedTemplate(std::int32_t editField) {
  ReceiveMoneyReceipt& r = Receipt();
  // As with recording, only a balanced receipt is kept as a template; the alert differs because
  // nothing is being posted.
  if (r.outOfBalance != 0) {
    AlertFromStringList(kReceiveMoneyTexts, kOutOfBalanceToSaveItem);
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!Cash_ReplaceTemplate(r.recordId, ReceiveMoney_CopyForRecurring(r), r.memo, r.category)) return false;
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
  return true;
}

bool ReceiveMoneyWindow::SaveAsRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  const ReceiveMoneyReceipt& r = Receipt();
  if (r.outOfBalance != 0) {
    AlertFromStringList(kReceiveMoneyTexts, kOutOfBalanceToSaveItem);
    ProgramFailureFlag = 1;
    return false;
  }
  if (r.mode == 1 || (r.mode == 0 && !changed_)) return false;
  return Cash_OfferTemplate(kReceiveMoneyWindowKind, ReceiveMoney_CopyForRecurring(r), r.memo, r.date, r.category);
}

bool ReceiveMoneyWindow::UseRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  // Tested after the commit, which may have raised the flag. A template would replace the receipt
  // shown, so unsaved changes refuse it.
  if (changed_) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return false;
  }
  OpenUseRecurring(kReceiveMoneyWindowKind, 0);
  return true;
}

std::int32_t ReceiveMoneyWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kReceiveUseRecurringButton) {
    UseRecurring();
    return 1;
  }
  if (id == kReceiveSaveRecurringButton) {
    SaveAsRecurring();
    return 1;
  }
  if (id == kReceiveToAccountRadio || id == kReceiveUndepositedRadio) {
    SetDepositChoice(id == kReceiveUndepositedRadio);
    return 1;
  }
  if (id == kReceiveDetailsButton) {
    OpenPaymentDetails();
    return 1;
  }
  if (id == kReceiveTaxInclusiveBox) {
    ToggleTaxInclusive();
    return 1;
  }
  // The tens give the mode's row and the units the command: 20 records and 23 cancels in the
  // second row. Other units go on to the base class.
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

std::int32_t ReceiveMoneyWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_ && !templateEditing_, Receipt().mode == 2)) {
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  // Reached only when the closing was allowed. The controller object is used again at the next
  // opening, and OnOpen does not lower templateEditing_ or handingOver_, so they must be lowered
  // here.
  ReceiveMoney_FreeReceipt(&Receipt());
  changed_ = false;
  templateEditing_ = false;
  handingOver_ = false;
  fromStatement_ = false;
  return WindowController::OnClose();
}

void RegisterReceiveMoneyClass() {
  // The payment details window works on the receipt through these calls. Each looks up the shown
  // receipt when it runs, so none holds on to one that has since been replaced. Details are not
  // editable in modes 3 and 4.
  PaymentDetailsOwner owner;
  owner.details = [] { return &Receipt().details; };
  owner.card = [] { return Receipt().card; };
  owner.amount = [] { return Receipt().amountReceived; };
  owner.editable = [] { return Receipt().mode != 3 && Receipt().mode != 4; };
  owner.stored = [] { Controller()->TakePaymentDetails(); };
  owner.record = [] { return Controller()->Record(); };
  PaymentDetails_SetOwner(kReceiveMoneyWindowKind, owner);
  RegisterKindProc(16, kReceiveMoneyWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  // This entry passes its number on to OnOpenWithRecord, where the sign tells a template from a
  // recorded receipt; the one above opens the window without a number.
  RegisterKindProc(1, kReceiveMoneyWindowKind,
                   [](std::int32_t firstLine) { Controller()->OnOpenWithRecord(firstLine, 1); });
}
