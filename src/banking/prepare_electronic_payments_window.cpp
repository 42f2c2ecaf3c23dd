// The Prepare Electronic Payments window (see
// prepare_electronic_payments_window.h).
#include "banking/prepare_electronic_payments_window.h"

#include <vector>

#include "banking/electronic_payment_service.h"
#include "banking/electronic_payments.h"
#include "banking/returned_payments_window.h"
#include "core/alerts.h"
#include "core/delay.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/program_time.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/date_text_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_currency.h"
#include "objects/currency_records.h"
#include "objects/window_messages.h"
#include "setup/online_service_window.h"
#include "trade/card_payment.h"
#include "trade/payment_application.h"
#include "win/controls.h"
#include "sys/ticks.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The reports Print runs: the payments waiting (list 441) and the payments
// a recorded transaction made (list 389), of every journal, in the
// catalogue's group of the account and banking reports; the report list.
constexpr std::int32_t kWaitingPaymentsReport = 191;
constexpr std::int32_t kWaitingPaymentsList = 441;
constexpr std::int32_t kPaymentsMadeReport = 110;
constexpr std::int32_t kPaymentsMadeList = 389;
constexpr std::int32_t kBankingReportGroup = 2;
constexpr std::int32_t kEveryJournal = 6;
constexpr std::int32_t kReportListKind = 63;
// The File menu's print command, which runs the window's print procedure.
constexpr std::int32_t kFileMenuNumber = 202;
constexpr std::int32_t kPrintItem = 8;

constexpr std::int32_t kColumns = 8;
// The role under which GetLinkedAccount finds the clearing account. LoadAccounts reads it on
// opening and BackToNew reads it again, since the link may have changed in between.
constexpr std::int32_t kClearingRole = 3;
constexpr std::int16_t kPrefServiceOn = 958;
constexpr std::int16_t kItemFilterOff = 17;
constexpr std::int16_t kItemNoClearing = 21;
constexpr std::int16_t kItemDefaultMemo = 23;
constexpr std::int16_t kItemUnlinkedRow = 26;
constexpr std::int16_t kItemNoAccount = 28;
constexpr std::int16_t kItemNoDate = 29;
constexpr std::int16_t kItemFirstEditText = 30;  // 30 delete, 31 reverse, 32 cancel the reversal
constexpr std::int16_t kItemReversalDated = 34;
constexpr std::int16_t kItemReversalOf = 35;
constexpr std::int16_t kItemFirstTitle = 36;  // 36 shown, 37 new, 38 reversal
constexpr std::int16_t kItemDateBeforeToday = 39;
constexpr std::int16_t kItemNothingSelected = 40;
constexpr std::int16_t kItemAlreadyReversed = 48;
constexpr std::int16_t kItemNotBank = 56;
constexpr std::int16_t kItemNoServiceAccount = 69;
constexpr std::int16_t kItemSelectAll = 44;
constexpr std::int16_t kItemClearAll = 45;
constexpr std::int16_t kDateCheck = 1;
constexpr std::int16_t kDateContextNew = 44;
constexpr std::int16_t kDateContextReversal = 46;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 255;
// Filters run from 0 to 4. FilterKinds gives 1 to 4 one payment kind apiece and treats 0 as all of
// them.
constexpr std::int32_t kFilterCount = 5;
constexpr std::int16_t kItemPreparingReversal = 33;
constexpr std::int16_t kItemSendingTitle = 83;
constexpr std::int16_t kItemSendingMessage = 84;
// The notice of a reversal being prepared stays up this many 60ths of a
// second, so that it can be read.
constexpr std::uint32_t kNoticeTicks = 120;

std::string Text(std::int16_t item) { return GetIndString(kElectronicPaymentTexts, item).c_str(); }
sys::CString Amount(double amount) { return FormatCurrency(amount, 2, 1); }

// Copies the shown list's record ids out of its block, so a caller can go on using them after the
// list is rebuilt. A list without a block gives an empty vector.
std::vector<std::int32_t> ListedRows() {
  const std::int32_t* block = RecordListBlock(kElectronicPaymentsList);
  const std::int32_t count = RecordListCount(kElectronicPaymentsList);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>{};
}

// Gives 0 both for no account and for a record that cannot be had. The balance is copied before
// the release, because the record pointer must not be used after it.
double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// True only for an account marked as banking that is also kept in the local currency. The record
// is released before the currency test, so the early return is the only path without a release,
// and there nothing was taken.
bool IsLocalBankAccount(std::int32_t account) {
  const std::uint8_t* r = account > 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return bank && IsAccountInCurrency(account, GetLocalCurrencyId(), true);
}

// A copy of the journal fields a row needs, so that the record is held only while ReadRow runs.
// When found is false the other members keep their zero defaults.
struct RowFacts {
  bool found = false;
  bool credit = false;
  std::int16_t status = 0;
  std::int32_t linked = 0;
  std::int32_t setId = 0;
};

RowFacts ReadRow(std::int32_t line) {
  RowFacts f;
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  f.credit = journal::IsCredit(r);
  f.status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  f.linked = GetField<std::int32_t>(r, journal::kLinkedLine);
  f.setId = GetField<std::int32_t>(r, journal::kSetId);
  ReleaseRecord(kRecordTypeJournal, line);
  return f;
}

std::string Reference(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return {};
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  // The reference may fill its field with no terminating zero, so its length is bounded by the
  // field's size.
  std::string reference(text, strnlen(text, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, line);
  return reference;
}

std::int16_t PaymentKind(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int16_t kind = GetField<std::int16_t>(r, journal::kSecondKind);
  ReleaseRecord(kRecordTypeJournal, line);
  return kind;
}

DayNumber LineDate(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  // A date of 0 stands for no date. ShownText and CheckBeforeRecording use the same convention for
  // date_.
  if (r == nullptr) return 0;
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  ReleaseRecord(kRecordTypeJournal, line);
  return date;
}

PrepareElectronicPaymentsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kElectronicPaymentsKind);
  // The controller is made on first use and kept in the kind's slot. Later calls through that slot
  // find the same object, with the filter and date it last held.
  if (*slot == nullptr) *slot = new PrepareElectronicPaymentsWindow();
  return static_cast<PrepareElectronicPaymentsWindow*>(*slot);
}

// The progress window while the payments are sent: a bar over their
// number, moved on before each one (the window lets the program breathe
// while a request waits). It opens with the first payment.
class SendingProgress {
 public:
  // Closes the window on an early way out as well. Close does nothing when the window is not open,
  // so the explicit call in Record and this one can both run.
  ~SendingProgress() { Close(); }
  void Step(std::int32_t done, std::int32_t total) {
    // Opening waits for a call that still has work ahead: 0 of 3 opens the window, while 3 of 3
    // with none open does nothing. If opening fails, open_ stays false, the sending goes on
    // without a bar and the next step tries again.
    if (!open_ && done < total) Open();
    if (open_) SetProgressPosition(done, total);
  }
  void Close() {
    if (!open_) return;
    CloseProgressWindow();
    open_ = false;
  }

 private:
  void Open() {
    if (OpenProgressWindow(nullptr) == 0) return;
    open_ = true;
    SetProgressTitle(Text(kItemSendingTitle).c_str(), 0, true, "");
    SetProgressMessage(Text(kItemSendingMessage).c_str(), true);
  }
  bool open_ = false;
};

// The kinds of payment each filter takes in; pay employee only where
// payroll is.
std::vector<std::int32_t> FilterKinds(std::int32_t filter) {
  switch (filter) {
    case 1: return {kPaymentKindSpendMoney};
    case 2: return {kPaymentKindPayBills};
    case 3: return {kPaymentKindPayEmployee};
    case 4: return {kPaymentKindPayLiabilities};
    default: break;
  }
  std::vector<std::int32_t> kinds{kPaymentKindSpendMoney, kPaymentKindPayBills};
  // Where payroll is not available, filter 0 takes in only the spend money and pay bills kinds.
  if (PayrollAvailable) {
    kinds.push_back(kPaymentKindPayEmployee);
    kinds.push_back(kPaymentKindPayLiabilities);
  }
  return kinds;
}

}  // namespace

PrepareElectronicPaymentsWindow::PrepareElectronicPaymentsWindow()
    : ListWindowController(kElectronicPaymentsKind, kElectronicPaymentsList, -1) {}

// Makes this window current when it is open. The slot, field and button calls in this class work
// on CurrentWindow, so they need this first when the call comes from elsewhere. When the window is
// not open, CurrentWindow is left as it was.
bool PrepareElectronicPaymentsWindow::FocusOwnWindow() {
  const std::int32_t n = FindWindowSlot(kElectronicPaymentsKind);
  if (n < 0) return false;
  CurrentWindow = n;
  return true;
}

// Fills clearing_ and payFrom_. If either comes back 0 the user is told and ProgramFailureFlag is
// set, so the callers give up before a window is opened. The clearing account is tested first, so
// with both missing only its alert appears.
bool PrepareElectronicPaymentsWindow::LoadAccounts() {
  clearing_ = GetLinkedAccount(kClearingRole, 0);
  if (clearing_ == 0) {
    AlertFromStringList(kElectronicPaymentTexts, kItemNoClearing);
    PostAppEvent(13, 4, 3);
    ProgramFailureFlag = 1;
    return false;
  }
  payFrom_ = GetElectronicPaymentsBankAccount();
  if (payFrom_ == 0) {
    AlertFromStringList(kElectronicPaymentTexts, kItemNoServiceAccount);
    OfferOnlineServiceSettings();
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

std::int32_t PrepareElectronicPaymentsWindow::OnOpen() {
  // opening_ is set around OpenList. An OnOpen that arrives during that call goes straight to the
  // base class instead of starting the set-up below a second time.
  if (opening_) return WindowController::OnOpen();
  if (GetPreferenceFlag(kPrefServiceOn) == 0) {
    OfferOnlineServiceSettings();
    ProgramFailureFlag = 1;
    return 0;
  }
  // A window already preparing new payments is only made current, so what was typed there is kept.
  // One showing a recorded transaction or a reversal goes on and is set up afresh.
  if (FocusOwnWindow() && mode_ == kEPayNew) return 1;
  if (!LoadAccounts()) return 0;
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  mode_ = kEPayNew;
  shownLine_ = 0;
  // Today is used only while no date has been chosen. Otherwise the date kept in the controller
  // from the last use stands.
  if (date_ == 0) date_ = TodayDayNumber;
  savedDate_ = date_;
  ResetEntry();
  ElectronicPayments_ListWaiting(clearing_, date_, filter_);
  opening_ = true;
  const std::int32_t r = OpenList(kElectronicPaymentsList);
  opening_ = false;
  // Without a window slot there is nothing to rebuild or to place the edit field in, so a failed
  // opening ends here.
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return r;
  Rebuild();
  ShowMode();
  BeginEditField(kEPayDateField);
  return r;
}

// The sign of the line selects the action. A negative line returns an open window to new payments
// and opens nothing, and 0 or a line without a transaction opens the window as usual. A line of a
// transaction shows that transaction.
std::int32_t PrepareElectronicPaymentsWindow::OnOpenWithRecord(std::int32_t line, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (line < 0) {
    if (FocusOwnWindow()) BackToNew();
    return 1;
  }
  if (line == 0 || GetTransactionFirstLine(line) == 0) return OnOpen();
  if (!LoadAccounts()) return 0;
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  if (date_ == 0) date_ = TodayDayNumber;
  // Keeps the user's own date for BackToNew and OnClose to bring back. It is saved only from the
  // new mode: when one shown transaction replaces another, date_ already holds the first one's
  // date, and saving that would lose the user's.
  if (mode_ == kEPayNew) savedDate_ = date_;
  ResetEntry();
  shownLine_ = line;
  mode_ = IsTransactionChangeable(kRecordTypeJournal, line) != 0 ? kEPayChangeable : kEPayLocked;
  // The ID number, date, account and memo are read from the transaction's first line, whichever of
  // its lines was handed in.
  const std::int32_t first = GetTransactionFirstLine(line);
  idNumber_ = Reference(first);
  payFrom_ = GetTransactionAccount(first);
  date_ = LineDate(first);
  const std::vector<std::int32_t> ids = TransactionLineIds(first);
  // The second line of the transaction is taken as the clearing side. With a single line, the
  // linked account found by LoadAccounts stays.
  if (ids.size() > 1) clearing_ = GetTransactionAccount(ids[1]);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  const std::int32_t texts = r != nullptr ? GetField<std::int32_t>(r, journal::kHeaderText) : 0;
  if (r != nullptr) ReleaseRecord(kRecordTypeJournal, first);
  // A header text of 0 means no memo, so the default memo that ResetEntry put in is replaced by an
  // empty one.
  memo_ = texts != 0 ? GetType3Text(1, texts).c_str() : "";
  ElectronicPayments_ListTransaction(line);
  // An open window is reused. Only when there is none is the list opened, under opening_ for the
  // same reason as in OnOpen.
  if (!FocusOwnWindow()) {
    opening_ = true;
    OpenList(kElectronicPaymentsList);
    opening_ = false;
    if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  }
  Rebuild();
  ShowMode();
  return 1;
}

std::int32_t PrepareElectronicPaymentsWindow::OnClose() {
  // The controller outlives its window, so a shown transaction's date must not become the starting
  // date of the next opening.
  if (mode_ != kEPayNew) date_ = savedDate_;
  mode_ = kEPayNew;
  shownLine_ = 0;
  return ListWindowController::OnClose();
}

// An empty idNumber_ stands for the next number, which ShownText displays in its place. The date
// and the filter are left alone, so they carry over from one payment to the next.
void PrepareElectronicPaymentsWindow::ResetEntry() {
  idNumber_.clear();
  memo_ = Text(kItemDefaultMemo);
  selectAll_ = true;
}

// The title, the buttons that only a new payment has, and the fields that
// may be typed into, by the mode.
void PrepareElectronicPaymentsWindow::ShowMode() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // Changeable and locked transactions share the title at item 36. Only a new payment and a
  // reversal have their own.
  const std::int16_t title = mode_ == kEPayNew ? 37 : mode_ == kEPayReversal ? 38 : kItemFirstTitle;
  win::SetWindowText(slot->hwnd, Text(title).c_str());
  const bool fresh = mode_ == kEPayNew;
  // The send button is not in this list because it works in the other modes too: there it posts
  // the reversal, or ends the showing of a recorded transaction.
  for (const std::int32_t id : {kEPaySelectAllButton, kEPayRecordButton, kEPayReturnsButton}) {
    if (win::HWND button = FindChildWindowById(id, CurrentWindow)) win::EnableWindow(button, fresh ? 1 : 0);
  }
  if (win::HWND button = FindChildWindowById(kEPaySelectAllButton, CurrentWindow)) {
    // The caption names what the next click will do, so it follows selectAll_ and not the ticks in
    // the list.
    win::SetWindowText(button, Text(selectAll_ ? kItemSelectAll : kItemClearAll).c_str());
  }
  const bool typed = fresh || mode_ == kEPayReversal;
  SetFieldHiddenById(kEPayAccountField, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  SetFieldHiddenById(kEPayAccountNameField, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  SetFieldHiddenById(kEPayAccountByNameField, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  const std::int32_t accountField = accountsByName_ ? kEPayAccountByNameField : kEPayAccountField;
  // The account field of the layout not in use is disabled as well as hidden. The loop below then
  // sets only the one that is shown.
  SetFieldEnabledById(accountsByName_ ? kEPayAccountField : kEPayAccountByNameField, 0, 1, CurrentWindow);
  for (const std::int32_t id : {accountField, kEPayFilterField}) {
    SetFieldEnabledById(id, fresh ? 1 : 0, 1, CurrentWindow);
  }
  // A reversal takes its own ID number, memo and date, but its account and filter stay fixed.
  for (const std::int32_t id : {kEPayIdField, kEPayMemoField, kEPayDateField}) {
    SetFieldEnabledById(id, typed ? 1 : 0, 1, CurrentWindow);
  }
  // The text returned here is not used. The call is made for its effect on the Edit menu, and in
  // the new mode it changes nothing.
  sys::CString text;
  SetEraseItemText(text);
  RedrawWindow();
}

// Takes its rows from clearing_, date_ and filter_ in the new mode and from shownLine_ in the
// others, so these and mode_ must be set before the call. A reversal being prepared therefore
// still lists the lines of the transaction it reverses.
void PrepareElectronicPaymentsWindow::Rebuild() {
  if (mode_ == kEPayNew) {
    ElectronicPayments_ListWaiting(clearing_, date_, filter_);
  } else {
    ElectronicPayments_ListTransaction(shownLine_);
  }
  RebuildShownList(true);
  RedrawWindow();
}

void PrepareElectronicPaymentsWindow::RedrawWindow() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// A row counts as ticked when its status is anything but waiting, so lines with another status
// show a tick without having been selected here. An empty row has none.
std::int32_t PrepareElectronicPaymentsWindow::IsCellChecked(std::int32_t line, std::int32_t /*cellId*/) {
  if (line == 0) return 0;
  return ElectronicPayment_GetStatus(line) != kPaymentWaiting ? 1 : 0;
}

std::int32_t PrepareElectronicPaymentsWindow::SetCellChecked(std::int32_t line, std::int32_t cellId,
                                                             std::int32_t checked) {
  if (line != 0 && mode_ == kEPayNew && BeginUpdate()) {
    ElectronicPayment_SetSelected(line, checked != 0);
    EndUpdate();
    RedrawWindow();
  }
  // Answers with the state read back from the record and not the one asked for. When the mode or a
  // refused update prevents the change, the caller gets the tick as it really is.
  return IsCellChecked(line, cellId);
}

std::int32_t PrepareElectronicPaymentsWindow::OnButtonHit(std::int32_t id) {
  return id == kCellControlId ? 0 : ListWindowController::OnButtonHit(id);
}

std::string PrepareElectronicPaymentsWindow::CellText(std::int32_t line, std::int32_t column) {
  const RowFacts row = ReadRow(line);
  if (!row.found) return {};
  // A transaction line with no payment linked to it has no number, date, card or kind to show.
  // Column 1 carries a fixed text instead and columns 2 to 4 stay empty.
  const bool unlinked = row.status == kPaymentLineOfTransaction && row.linked == 0;
  // The descriptive columns come from the linked payment where there is one. The amount in column
  // 5 is taken from the row's own line.
  const std::int32_t payment = row.linked != 0 ? row.linked : line;
  switch (column) {
    case 1: return unlinked ? Text(kItemUnlinkedRow) : Reference(payment);
    case 2: return unlinked ? std::string() : FormatDate(LineDate(payment), 0).c_str();
    case 3: return unlinked ? std::string() : Card_GetFullName(JournalLine_GetCardId(payment)).c_str();
    case 4:
      return unlinked ? std::string() : ElectronicPayment_KindText(PaymentKind(payment));
    case 5: {
      const double amount = JournalLine_GetAmountValue(line, false);
      const bool shown = mode_ == kEPayChangeable || mode_ == kEPayLocked;
      // The sign depends on the side of the line and on the mode. With an amount value of 50.00, a
      // waiting credit reads 50.00 and a debit -50.00. In a shown transaction the debit reads
      // 50.00 and the credit -50.00. A reversal being prepared follows the first rule, so the same
      // lines change sign when it begins.
      return Amount(row.credit != shown ? amount : -amount).c_str();
    }
    case 6: {
      const std::int16_t answer = JournalLine_GetCardStatus(payment);
      // Items of a string list count from 1 and answers from 0, so answer 0 takes item 1.
      return GetIndString(kOnlineAnswerTexts, static_cast<std::int16_t>(answer + 1)).c_str();
    }
    default: return {};
  }
}

sys::CString PrepareElectronicPaymentsWindow::ShownText(std::int32_t fieldId) {
  switch (fieldId) {
    case kEPayAccountField: return Account_GetNumberText(payFrom_, true);
    case kEPayAccountNameField:
    case kEPayAccountByNameField: return Account_GetName(payFrom_);
    case kEPayBalanceField: return Amount(AccountBalance(payFrom_));
    case kEPayFilterField:
      return mode_ == kEPayNew || mode_ == kEPayReversal
                 ? GetIndString(kElectronicPaymentFilterTexts, static_cast<std::int16_t>(filter_ + 1))
                 : GetIndString(kElectronicPaymentTexts, kItemFilterOff);
    // The next number is only shown, not stored, so the display keeps up if another transaction
    // takes that number first.
    case kEPayIdField: return idNumber_.empty() ? FormatNextListNumber(1).c_str() : idNumber_.c_str();
    case kEPayDateField: return date_ != 0 ? FormatDate(date_, 0) : sys::CString();
    case kEPayMemoField: return memo_.c_str();
    case kEPayCountField:
    case kEPayTotalField: {
      std::int32_t count = 0;
      // One call works out both the total and the count. The two fields then pick what they need,
      // so they agree on which rows are counted.
      const double total = ElectronicPayments_Total(ListedRows(), mode_, &count);
      return fieldId == kEPayTotalField ? Amount(total) : sys::CString(std::to_string(count).c_str());
    }
    default: return {};
  }
}

std::int32_t PrepareElectronicPaymentsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawRows(0, VisibleRows() - 1);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out so that its stored value is not painted over what the
    // user is typing.
    if (field.id > 4000 || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (field.id == kEPayFilterField) {
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), 0);
      continue;
    }
    if (field.id == kEPayBarredField) {
      if (FilterHidesBarredKinds()) DrawPictureInRect(0, kEPayBarredPicture, &rect, 0, true);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool amount = field.id == kEPayTotalField || field.id == kEPayCountField || field.id == kEPayBalanceField;
    DrawTextJustified(ShownText(field.id).c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

void PrepareElectronicPaymentsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& row) {
    for (std::int32_t k = 0; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(row.firstCell + k, CurrentWindow);
      // Each cell is filled first, even in an empty row, so that text from a row that has gone
      // does not stay on the screen. Column 0 gets no text here.
      gdi::FillRect(row.dc, &cell, row.white);
      if (row.id == 0 || k == 0) continue;
      if (k == kTickColumn) {
        if (IsCellChecked(row.id, row.firstCell + k) != 0) DrawCellCheck(row.firstCell + k, 1);
        continue;
      }
      DrawCellText(row.dc, cell, CellText(row.id, k).c_str(), 0, k == 5 ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

std::int32_t PrepareElectronicPaymentsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount &&
      slot->fields[fieldIndex].id == kEPayFilterField) {
    // The open field is committed first because a newly typed date changes which payments are
    // listed. If the commit is refused the pop-up does not open. In the other modes the hit is
    // used up without effect.
    if (mode_ != kEPayNew || CommitCurrentField(1) == 0) return 1;
    // The pop-up works on a copy, so filter_ changes only through ChooseFilter, which checks the
    // range and rebuilds the list.
    std::int32_t filter = filter_;
    if (TrackFieldPopup(fieldIndex, kElectronicPaymentFilterTexts, &filter, 0) != 0) ChooseFilter(filter);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

void PrepareElectronicPaymentsWindow::ChooseFilter(std::int32_t filter) {
  if (filter < 0 || filter >= kFilterCount || mode_ != kEPayNew) return;
  filter_ = filter;
  Rebuild();
}

std::int32_t PrepareElectronicPaymentsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t out = payFrom_;
  std::int32_t yearEnd = 0;
  switch (slot->editFieldId) {
    case kEPayAccountField:
    // At the start of editing the handler is only to prepare the field, so the account it hands
    // back is not kept. OnFieldEditEnd takes the result.
    case kEPayAccountByNameField: AccountField_HandleB(1, payFrom_, &out); break;
    case kEPayIdField:
      AllowTextKeys(kIdLength);
      EditString = ShownText(kEPayIdField);
      break;
    case kEPayDateField: DateField_HandleValidated(1, &date_, &yearEnd, kDateCheck); break;
    case kEPayMemoField:
      AllowTextKeys(kMemoLength);
      EditString = memo_.c_str();
      break;
    default: return ListWindowController::OnFieldEditBegin(text);
  }
  // EditString carries the field's text between the field handlers and the base class, so it must
  // be filled by the branches above before it is copied.
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t PrepareElectronicPaymentsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  // A field left with a failure changes none of the stored values. The base class is still called
  // below so that the editing ends properly.
  if (failed == 0 && ProgramFailureFlag == 0) {
    sys::CString typed = EditString;
    typed.TrimLeft();
    typed.TrimRight();
    if (id == kEPayAccountField || id == kEPayAccountByNameField) {
      std::int32_t out = payFrom_;
      AccountField_HandleB(0, payFrom_, &out);
      // An account of 0 is not taken over, so clearing the field leaves the previous account in
      // place.
      if (ProgramFailureFlag == 0 && out != 0) payFrom_ = out;
    } else if (id == kEPayIdField) {
      // If the text equals the next number, an empty string is stored and the entry keeps
      // following the numbering. When 57 is offered and left alone, idNumber_ stays empty; a typed
      // 80 is kept as 80.
      idNumber_ = typed == FormatNextListNumber(1).c_str() ? std::string() : std::string(typed.c_str());
    } else if (id == kEPayDateField) {
      DayNumber date = date_;
      std::int32_t yearEnd = 0;
      DateField_HandleValidated(0, &date, &yearEnd, kDateCheck);
      // Only a changed date is compared with today. Leaving the field untouched raises no alert.
      if (ProgramFailureFlag == 0 && date != date_) {
        if (date < TodayDayNumber) {
          AlertFromStringList(kElectronicPaymentTexts, kItemDateBeforeToday);
          ProgramFailureFlag = 1;
        } else {
          date_ = date;
          // The waiting payments depend on the date, so the list is gathered again. The rows of a
          // reversal do not depend on it.
          if (mode_ == kEPayNew) Rebuild();
        }
      }
    } else if (id == kEPayMemoField) {
      memo_ = typed.c_str();
    }
    RedrawWindow();
  }
  return WindowController::OnFieldEditEnd(failed);
}

// Tells whether the chosen filter covers a kind the user may not see, which decides if the barred
// picture is drawn. One restricted kind is enough, and outside the new mode the answer is false.
bool PrepareElectronicPaymentsWindow::FilterHidesBarredKinds() const {
  if (mode_ != kEPayNew) return false;
  for (const std::int32_t kind : FilterKinds(filter_)) {
    if (IsKindRestricted(kind)) return true;
  }
  return false;
}

std::int32_t PrepareElectronicPaymentsWindow::OnRecap(std::int32_t query) {
  if (query != 0) return 1;
  CommitCurrentField(1);
  // A refused field does not stop the recap. The flag is cleared and the recap is built from the
  // values last accepted.
  ProgramFailureFlag = 0;
  // For new payments only the ticked rows count. In the other modes the listed rows are the
  // transaction itself, so all of them are used.
  const std::vector<std::int32_t> rows = mode_ == kEPayNew ? ElectronicPayments_Selected(ListedRows()) : ListedRows();
  ElectronicPaymentEntry entry{payFrom_, clearing_, date_, idNumber_, memo_};
  ElectronicPayments_BuildRecap(entry, mode_, rows);
  return 1;
}

// While the reversal is prepared a notice says so; it stays up long enough
// to be read.
void PrepareElectronicPaymentsWindow::PrepareReversal() {
  const win::DWORD start = sys::GetTickCount60();
  // The progress window may become the current one, so the window's own number is kept and put
  // back at the end.
  const std::int32_t self = CurrentWindow;
  const bool notice = OpenProgressWindow(nullptr) != 0;
  if (notice) {
    SetProgressTitle(Text(kItemPreparingReversal).c_str(), 0, true, "");
    SetProgressMessage(Text(kItemPreparingReversal).c_str(), false);
    DrawProgressWindow();
  }
  const std::string shownDate = FormatDate(date_, 0).c_str();
  // The memo quotes the ID number and date of the transaction being reversed, so it must be built
  // before the lines below clear the one and replace the other. shownLine_ is kept, because
  // PostInUpdate needs it to find what to reverse.
  memo_ = Text(kItemReversalOf) + idNumber_ + Text(kItemReversalDated) + shownDate;
  idNumber_.clear();
  date_ = TodayDayNumber;
  mode_ = kEPayReversal;
  if (notice) {
    const win::DWORD shown = sys::GetTickCount60() - start;
    // Only the rest of the time is waited out. If the work took 50 ticks the delay is 70, and with
    // 120 or more there is none.
    if (shown < kNoticeTicks) Delay(kNoticeTicks - shown);
    CloseProgressWindow();
  }
  CurrentWindow = self;
}

void PrepareElectronicPaymentsWindow::SelectAll() {
  if (mode_ != kEPayNew || CommitCurrentField(1) == 0 || !BeginUpdate()) return;
  ElectronicPayments_SelectAll(ListedRows(), selectAll_);
  EndUpdate();
  // Each use turns the button round, so the next click does the opposite. ShowMode then sets the
  // caption and redraws the window.
  selectAll_ = !selectAll_;
  ShowMode();
}

std::int32_t PrepareElectronicPaymentsWindow::SetEraseItemText(sys::CString& text) {
  if (mode_ == kEPayNew) return 0;
  // Changeable gives item 30 and the next two mode values 31 and 32, so the locked and reversal
  // modes must follow it in that order for the texts to match.
  const auto item = static_cast<std::int16_t>(kItemFirstEditText + mode_ - kEPayChangeable);
  text = GetIndString(kElectronicPaymentTexts, item);
  SetEditMenuItemText(kElectronicPaymentTexts, item);
  return 1;
}

// The checks before anything is sent or posted: the service on, the
// company's pay-from account, a local bank account, a date the books take
// and, for new payments, a selection whose payees can be paid.
bool PrepareElectronicPaymentsWindow::CheckBeforeRecording() {
  if (GetPreferenceFlag(kPrefServiceOn) == 0) {
    OfferOnlineServiceSettings();
    return false;
  }
  if (mode_ == kEPayNew && payFrom_ != GetElectronicPaymentsBankAccount()) {
    // The account is put back to the company's setting and the recording stops, so the user sees
    // the account that will be used before trying again.
    payFrom_ = GetElectronicPaymentsBankAccount();
    AlertFromStringList(kElectronicPaymentTexts, kItemNotBank);
    RedrawWindow();
    return false;
  }
  // Tested after the comparison above because the company's setting may itself be 0.
  if (payFrom_ == 0 || !IsLocalBankAccount(payFrom_)) {
    AlertFromStringList(kElectronicPaymentTexts, kItemNoAccount);
    return false;
  }
  if (date_ == 0) {
    AlertFromStringList(kElectronicPaymentTexts, kItemNoDate);
    BeginEditField(kEPayDateField);
    return false;
  }
  // ValidateTransactionDate reports a refusal only through ProgramFailureFlag, so a value left
  // from earlier must be cleared first.
  ProgramFailureFlag = 0;
  ValidateTransactionDate(date_, false, mode_ == kEPayReversal ? kDateContextReversal : kDateContextNew);
  if (ProgramFailureFlag != 0) return false;
  if (mode_ != kEPayNew) return true;
  const std::vector<std::int32_t> selected = ElectronicPayments_Selected(ListedRows());
  if (selected.empty()) {
    AlertFromStringList(kElectronicPaymentTexts, kItemNothingSelected);
    return false;
  }
  // Gives the line of a payment that cannot be paid, or 0 when there is none. The refused payment
  // is opened so that the user can correct it.
  const std::int32_t refused = ElectronicPayments_CheckPayees(selected);
  if (refused != 0) OpenTransactionFromJournalLine(refused);
  return refused == 0;
}

// Posts the payment or the reversal within one update and returns the first line of the new
// transaction. A result of 0 means that nothing was recorded, and Record relies on that.
std::int32_t PrepareElectronicPaymentsWindow::PostInUpdate(bool reversal, const std::vector<std::int32_t>& payments) {
  if (!BeginUpdate()) return 0;
  ElectronicPaymentEntry entry{payFrom_, clearing_, date_, idNumber_, memo_};
  std::int32_t first = 0;
  if (reversal) {
    // Whether the transaction is already reversed or can be changed is asked again inside the
    // update, as either may have altered since the reversal was prepared. In both cases first
    // stays 0 and the update is given up.
    if (ElectronicPayments_IsReversed(shownLine_)) {
      AlertFromStringList(kElectronicPaymentTexts, kItemAlreadyReversed);
    } else if (IsTransactionChangeable(kRecordTypeJournal, shownLine_) == 0) {
      first = ElectronicPayments_PostReversal(entry, shownLine_);
    }
  } else {
    first = ElectronicPayments_Post(entry, payments);
  }
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  // The mark must be set before EndUpdate, which closes the update. Set later, it could no longer
  // keep a partial posting out of the books.
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  return failed ? 0 : first;
}

// Returns true only when a transaction was posted. With online set, the ticked payments are sent
// first and just the accepted ones are posted; otherwise the ticked ones are posted directly. If
// nothing is posted the window stays in its mode with the list rebuilt.
bool PrepareElectronicPaymentsWindow::Record(bool online) {
  if (CommitCurrentField(1) == 0) return false;
  ProgramFailureFlag = 0;
  // Recording a transaction that is only being shown ends the showing. The result is false because
  // nothing was written.
  if (mode_ == kEPayChangeable || mode_ == kEPayLocked) {
    BackToNew();
    return false;
  }
  if (!CheckBeforeRecording()) {
    Rebuild();
    return false;
  }
  std::int32_t first = 0;
  if (mode_ == kEPayReversal) {
    first = PostInUpdate(true, {});
  } else if (online) {
    const std::int32_t self = CurrentWindow;
    SendingProgress progress;
    const SubmissionResult sent =
        ElectronicPayments_Submit(ElectronicPayments_Selected(ListedRows()),
                                  [&progress](std::int32_t done, std::int32_t total) { progress.Step(done, total); });
    // Closed here and not left to the destructor, so that CurrentWindow is put back after the
    // progress window has gone and before the posting and rebuilding use it.
    progress.Close();
    CurrentWindow = self;
    // If no payment was accepted, first stays 0 and no transaction is made.
    if (!sent.accepted.empty()) first = PostInUpdate(false, sent.accepted);
  } else {
    first = PostInUpdate(false, ElectronicPayments_Selected(ListedRows()));
  }
  if (first == 0) {
    Rebuild();
    return false;
  }
  BackToNew();
  return true;
}

// Ends a showing or a reversal and starts a fresh entry. The mode, date and clearing account must
// be in place before Rebuild, which lists by them, and before ShowMode, which enables the fields
// by mode.
void PrepareElectronicPaymentsWindow::BackToNew() {
  if (mode_ != kEPayNew) date_ = savedDate_;
  mode_ = kEPayNew;
  shownLine_ = 0;
  clearing_ = GetLinkedAccount(kClearingRole, 0);
  const std::int32_t account = GetElectronicPaymentsBankAccount();
  // Without a company setting the account last used stays, and CheckBeforeRecording deals with it
  // when the user records.
  if (account != 0) payFrom_ = account;
  ResetEntry();
  Rebuild();
  ShowMode();
  BeginEditField(kEPayDateField);
}

bool PrepareElectronicPaymentsWindow::EditCommand() {
  CommitCurrentField(0);
  // The result of the commit does not matter here, since what was typed is about to be replaced. A
  // failure it raised must not carry over into the command.
  ProgramFailureFlag = 0;
  if (mode_ == kEPayChangeable) {
    if (!BeginUpdate()) return false;
    // Asked again inside the update, because the transaction may have become locked since it was
    // shown. If so, or if the deletion fails, the update is marked for abort and the showing goes
    // on.
    const bool changeable = IsTransactionChangeable(kRecordTypeJournal, shownLine_) != 0;
    const bool deleted = changeable && ElectronicPayments_Delete(shownLine_);
    if (!deleted) MarkUpdateForAbort();
    EndUpdate();
    if (!deleted) return false;
    BackToNew();
    return true;
  }
  if (mode_ == kEPayLocked) {
    // The mode was set when the transaction was opened. If it can be changed by now, no reversal
    // is prepared.
    if (IsTransactionChangeable(kRecordTypeJournal, shownLine_) != 0) return false;
    if (ElectronicPayments_IsReversed(shownLine_)) {
      AlertFromStringList(kElectronicPaymentTexts, kItemAlreadyReversed);
      return false;
    }
    PrepareReversal();
    ShowMode();
    BeginEditField(kEPayDateField);
    return true;
  }
  if (mode_ == kEPayReversal) {
    BackToNew();
    return true;
  }
  return false;
}

ReportPrintOrder PrepareElectronicPaymentsWindow::PrintOrder() const {
  ReportPrintOrder order;
  order.group = kBankingReportGroup;
  order.reportMode = kEveryJournal;
  if (mode_ == kEPayNew) {
    order.reportId = kWaitingPaymentsReport;
    order.listNumber = kWaitingPaymentsList;
    // The yearChoice member carries the payment filter for this report, so that the printout
    // covers the same kinds as the list.
    order.yearChoice = filter_;
    order.asOfSet = true;
    order.asOfDate = date_;
    return order;
  }
  order.reportId = kPaymentsMadeReport;
  order.listNumber = kPaymentsMadeList;
  order.filterSlot = 0;
  order.filterRecord = payFrom_;
  order.datesSet = true;
  // The same date and the same ID number serve as both ends of their ranges. Together with the
  // account they narrow the report to the transaction shown.
  order.fromDate = date_;
  order.toDate = date_;
  order.referenceFrom = idNumber_;
  order.referenceTo = idNumber_;
  return order;
}

std::int32_t PrepareElectronicPaymentsWindow::OnPrint() {
  // A reversal still being prepared is not recorded yet, so there is no transaction to print under
  // its number. The report list is opened instead.
  if (mode_ == kEPayReversal) {
    PostOpenWindowOfKind(kReportListKind);
    return 1;
  }
  RunReportPrintOrder(PrintOrder());
  return 1;
}

std::int32_t PrepareElectronicPaymentsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kEPayPrintButton:
      // The date must be committed before printing, because PrintOrder reads the stored values and
      // not the text in the edit field.
      if (CommitCurrentField(0) == 0) return 1;
      PostAppEvent(kMenuCommandQueue, kFileMenuNumber, kPrintItem);
      return 1;
    case kEPaySelectAllButton: SelectAll(); return 1;
    // Payments are sent online only from the new mode. In the others this button acts as a plain
    // Record.
    case kEPaySendButton: Record(mode_ == kEPayNew); return 1;
    case kEPayRecordButton: Record(false); return 1;
    case kEPayReturnsButton:
      if (mode_ == kEPayNew) PostRegistryCommand(kReturnedPaymentsKind, payFrom_);
      return 1;
    case kEPayCancelButton:
      CommitCurrentField(0);
      // Clears a failure raised by the field just left, so that an entry the user is abandoning
      // does not hold up the close.
      ProgramFailureFlag = 0;
      PostClose();
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

void RegisterPrepareElectronicPaymentsClass() {
  // Procedure 16 opens the window for new payments and ignores its parameter. Procedure 1 passes
  // its parameter on as a journal line, where the sign and 0 have the meanings OnOpenWithRecord
  // gives them.
  RegisterKindProc(16, kElectronicPaymentsKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kElectronicPaymentsKind, [](std::int32_t line) { Controller()->OnOpenWithRecord(line, 1); });
}
