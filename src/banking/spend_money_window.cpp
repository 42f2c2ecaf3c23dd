// The Spend Money window (see spend_money_window.h).
#include "banking/spend_money_window.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "banking/cash_services.h"
#include "banking/statement_session.h"
#include "cards/card_fields.h"
#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "objects/user_restrictions.h"
#include "windows/menu_command_list.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/amount_words.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "ledger/job_field.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "objects/list_window_controller.h"
#include "setup/online_service_window.h"
#include "trade/payment_application.h"
#include "trade/payment_window.h"
#include "trade/sales_window_lookups.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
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

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAccountNameField = 112;
constexpr std::int32_t kBalanceField = 114;
constexpr std::int32_t kTotalAllocatedField = 20;
constexpr std::int32_t kLeftToAllocateField = 22;
// The grid is placed over this field when the window opens, and OnPaintExtra skips it, so the
// field marks a position and shows no text of its own.
constexpr std::int32_t kAlignField = 151;
constexpr std::int16_t kCardLookupList = 177;
constexpr std::int32_t kAddressPopupField = 126;
// A string list, indexed from 1 while addressChoice_ counts from 0, so choice 0 reads item 1. The
// alert kPayBillsAlert has the same number but is a different kind of resource.
constexpr std::int16_t kAddressChoices = 1401;
// The paying account's zoom arrow, to its transactions.
constexpr std::int32_t kAccountZoomField = 108;
// The check's face: the payee's zoom arrow, the amount in words, the
// company's name and the remittance pop-up.
constexpr std::int32_t kCardZoomField = 113;
constexpr std::int32_t kAmountWordsField = 115;
constexpr std::int32_t kCompanyField = 116;
constexpr std::int32_t kRemittanceField = 121;
constexpr std::int16_t kRemittanceChoices = 1728;
// Pay from the account, or group the payment with the electronic payments.
constexpr std::int32_t kElectronicRadio = 75;
constexpr std::int32_t kPayFromRadio = 76;
constexpr std::int32_t kPrintedBox = 92;
// The category the payment is recorded under, its list arrow and label.
constexpr std::int32_t kCategoryField = 997;
constexpr std::int32_t kCategoryArrow = 998;
constexpr std::int32_t kCategoryLabel = 999;
// The alert for a changeable payment that has a reconciled line.
constexpr std::int16_t kMarkedForChange = 1;
constexpr std::int16_t kPrefElectronicChoice = 916;
constexpr std::int16_t kPrefOnlineService = 958;
constexpr std::int32_t kClearingCardMode = 2;  // the card checked for the clearing account
constexpr std::int32_t kCardFieldMode = 1;     // the card checked as it is chosen
constexpr std::int16_t kCardMemoItem = 1;
constexpr std::int16_t kPayBillsAlert = 1401;
constexpr std::int16_t kBillsWaitingItem = 30;
constexpr std::int16_t kPayBillsQuestionItem = 31;
constexpr std::int16_t kPayBillsItem = 32;
constexpr std::int32_t kVendorSide = 1;
constexpr std::int16_t kNoBankAccountItem = 38;
// The entry state is added to this item to word the Edit menu command, so states 0 to 4 use items
// 39 to 43. An unchangeable payment (state 3) reads item 42.
constexpr std::int16_t kEditItemFirst = 39;
constexpr std::int16_t kTitleItem = 79;
constexpr std::int16_t kTemplateOutOfBalanceItem = 37;
constexpr std::int16_t kDateCheckNew = 3;
constexpr std::int16_t kDateCheckChange = 4;
constexpr std::int16_t kDateCheckReversal = 31;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kNumberLength = 8;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kAddressLength = 255 * 4 + 6;
// One row of buttons for each entry state, 0 to 4. OnItemHit derives its range of button ids from
// this number, so a new state needs a new row as well as new texts.
constexpr std::int32_t kStateRows = 5;
// The question whether to record rows without a job while jobs are in use.
constexpr std::int16_t kJobsTexts = 20107;
constexpr std::int16_t kNoJobQuestionItem = 13;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kChequeFormType = 0;
constexpr std::int16_t kOutputWords = 20114;
constexpr std::int16_t kPrintWordItem = 1;
constexpr std::int16_t kNotChequeItem = 48;
// Only states 0 to 2 reach the question, so it reads items 81, 82 and 83.
constexpr std::int16_t kRecordBeforePrintingItem = 81;  // + the entry state
constexpr std::int16_t kNothingToPrintItem = 80;
constexpr std::int16_t kPrintRestrictedItem = 62;
constexpr std::int32_t kBankingMenu = 9;
constexpr std::int32_t kPrintChequesCommand = 6;
constexpr std::int16_t kRecordTypeTemplate = 8;

// Every method of the window works on this one payment, so a call that replaces it changes what
// all of them see. References to the payment stay good, but a pointer to one of its lines may not
// outlast a call that adds rows.
SpendMoneyPayment& Payment() { return ShownSpendMoneyPayment(); }

// The account line 0 pays from: the bank account, or the clearing account
// of a payment grouped with the electronic payments.
std::int32_t Paying() { return Payment().lines != nullptr ? Payment().lines[0].account : Payment().bankAccount; }

std::int32_t RowCount() { return LineCount(Payment().lines); }

// An allocation row (1 and up) of the payment, or null.
TransactionLine* Row(std::int32_t row) {
  return row >= 1 && row < RowCount() ? &Payment().lines[row] : nullptr;
}

// The allocation rows are shown from line 1: grid row 0 is line 1.
constexpr std::int32_t kFirstAllocationLine = 1;

// The payment's currency (0 for the local one) and its decimals.
std::int32_t PaymentCurrency() { return Payment().currency.currency; }
// The local currency has 2 decimals here. A foreign one brings its own number, which decides how a
// typed amount is rounded.
std::int32_t PaymentDecimals() { return CompanyIsLocalCurrency(PaymentCurrency()) ? 2 : CurrencyDecimals(PaymentCurrency()); }

// An amount in the payment's currency: the local one in plain figures, a
// foreign one in that currency's own format.
sys::CString CurrencyText(double x) {
  const std::int32_t currency = PaymentCurrency();
  if (CompanyIsLocalCurrency(currency)) return FormatCurrency(x, 2, 1);
  return FormatCurrencyAmount(x, CurrencyDecimals(currency), currency);
}

// Zero becomes empty text, so an amount not yet entered shows as a blank field and opens as an
// empty edit rather than as 0.00.
sys::CString Amount(double x) { return x != 0 ? CurrencyText(x) : sys::CString(); }

// Amount keys of the payment's currency; a typed amount, checked against
// that currency's format, reads back as plain figures.
void AllowPaymentAmountKeys() { AllowAmountKeysForFormat(kAmountKeys, PaymentCurrency(), true); }
// Rounding to the currency's decimals lets the commit code compare the result with the stored
// amount by plain equality: typing the same figure again is then no change.
double TypedAmount() { return RoundToDecimals(PaymentDecimals(), ParseDouble(EditString.c_str(), PaymentDecimals())); }

// A row's entered amount: its debit, or its credit as a negative number.
double RowAmount(const TransactionLine& line) { return SpendMoney_LineAmount(Payment(), line); }

// The window works with one job to a row, held as the first entry of the row's allocations; 0
// means the row has no job.
std::int32_t RowJob(const TransactionLine& line) {
  return AllocationCount(line.jobAllocations) > 0 ? line.jobAllocations[0].target : 0;
}

// Job 0 removes the allocation block altogether, because RowJob and FollowAmount take an existing
// entry to mean that the row has a job.
void SetRowJob(TransactionLine& line, std::int32_t job) {
  if (job == 0) {
    DisposeAndClear(&line.jobAllocations);
    return;
  }
  // A block is made only when the row has none, and the null test below covers the case that it
  // could not be made: the row then simply stays without a job.
  if (AllocationCount(line.jobAllocations) == 0) NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
  // The single entry carries the row's whole debit and credit. A later change of the row's amount
  // must go through FollowAmount, or the job would keep the old figures.
  if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, job, 0, 0};
}

// A job allocation follows its row's amount.
void FollowAmount(TransactionLine& line) {
  // A row without a job has no entry to write to. Callers run this after the row's amount has been
  // set, since it copies the new debit and credit.
  if (AllocationCount(line.jobAllocations) == 0) return;
  line.jobAllocations[0].debit = line.debit;
  line.jobAllocations[0].credit = line.credit;
}

// Tells whether a row may use the account: it must exist and be no header. Account 0 gives false,
// so callers that allow an empty row test for 0 first.
bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  // The field is copied out before the record is released, because the pointer belongs to the
  // record in use. Release is called only when the record was obtained.
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

bool BankAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  // Both conditions are needed: a header account can carry the banking mark, but nothing can be
  // paid from it.
  const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0 && GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return bank;
}

double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  // No account, or one that is gone, reads as a balance of 0, so the balance field still has a
  // figure to show.
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// Recorded payments and reversals have date rules of their own; states 0 and 1 share the rule for
// new entries. State 3 gets that rule too, but its date field is not enabled.
std::int16_t DateCheck(std::int32_t state) {
  if (state == 2) return kDateCheckChange;
  return state == 4 ? kDateCheckReversal : kDateCheckNew;
}

// An account has two columns, one used when accounts are shown by number and one when by name.
// accountsByName_ decides which of them is filled and enabled.
bool IsAccountColumn(std::int32_t c) { return c == kSpendColumnAccount || c == kSpendColumnAccountByName; }

// Whether the vendor has bills still to be paid.
bool VendorHasOpenBills(std::int32_t card, DayNumber date) {
  // A card that is not on the vendor side is turned away before any documents are gathered.
  if (card == 0 || !PaymentDocument_CardFits(card, kVendorSide)) return false;
  PaymentApplicationSet set;
  PaymentSet_AddOpenDocuments(&set, card, date);
  // The count is taken before the set is cleared, since clearing releases the documents that were
  // just collected.
  const bool open = PaymentSet_Count(set) > 0;
  PaymentSet_Clear(&set);
  return open;
}

// The check face's amount in words, in the payment's currency; none until
// the check has an amount.
sys::CString AmountWordsText(const SpendMoneyPayment& p) {
  // Written as a negated comparison, so zero and negative amounts both leave the line of words
  // empty.
  if (!p.cheque || !(p.chequeAmount > 0)) return {};
  return AmountToWords(p.chequeAmount, p.currency.currency, true).c_str();
}

// The controller is created on first use and kept in the slot of its window kind, so later calls,
// also after the window was closed, get the same object. Its members therefore keep their values
// between openings unless OnOpen or OnClose resets them.
SpendMoneyWindow* Controller() {
  WindowController** slot = KindControllerSlot(kSpendMoneyWindowKind);
  if (*slot == nullptr) *slot = new SpendMoneyWindow();
  return static_cast<SpendMoneyWindow*>(*slot);
}

}  // namespace

SpendMoneyPayment& ShownSpendMoneyPayment() {
  static SpendMoneyPayment payment;
  return payment;
}

// A second payment, apart from the shown one, in which another part of the program can leave an
// entry before it opens this window. OnOpenWithRecord recognises a waiting entry by its lines, and
// TakePrefill empties it.
SpendMoneyPayment& SpendMoneyHandOver() {
  static SpendMoneyPayment payment;
  return payment;
}

SpendMoneyWindow::SpendMoneyWindow() : WindowController(kSpendMoneyWindowKind, kSpendAccountField, kSpendMemoField) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t SpendMoneyWindow::OnOpen() {
  // This has to be asked before the window is opened, since afterwards the answer would be yes in
  // either case.
  const bool wasOpen = IsKindOpen(kSpendMoneyWindowKind);
  OpenControllerWindow(kSpendMoneyWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // A window that was already open keeps its entry: nothing below, which sets up a blank payment,
  // may run over it.
  if (wasOpen) return 1;
  // Without a bank account there is nothing to pay from. The window is closed through the queue,
  // and both the failure flag and the result 0 tell callers such as TakePrefill to go no further.
  if (FindDefaultBankAccount() == 0) {
    AlertFromStringList(kSpendMoneyTexts, kNoBankAccountItem);
    PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
    ProgramFailureFlag = 1;
    return 0;
  }
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  electronicChoice_ = GetPreferenceFlag(kPrefElectronicChoice) != 0;
  // The controller outlives its window, so a value left from an earlier opening must be cleared.
  // Callers that open the window for one entry set it to true after OnOpen returns.
  closeAfterRecording_ = false;
  savedDate_ = TodayDayNumber;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  SetTitle(GetIndString(kSpendMoneyTexts, kTitleItem).c_str());
  // By name, the number field and the name beside it give way to a single name field; by number it
  // is the other way round. The choice is read once at opening and holds until the window is
  // opened again.
  for (const std::int32_t id : {kSpendAccountField, kAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  }
  SetFieldHiddenById(kSpendAccountByNameField, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  ShowNewPayment();
  return 1;
}

// A blank payment from the account shown before, else the first bank
// account, dated as the last new payment was.
void SpendMoneyWindow::ShowNewPayment() {
  SpendMoneyPayment& p = Payment();
  // Only a new or template payment passes its account on; one that was shown from the records does
  // not. Record and EditCommand set the entry state to 0 before they come here, so the account of
  // a payment just recorded or deleted is kept. The test also drops an account that has since
  // stopped being a bank account.
  std::int32_t account = p.entryState <= 1 && BankAccount(p.bankAccount) ? p.bankAccount : 0;
  if (account == 0) account = FindDefaultBankAccount();
  SpendMoney_NewPayment(&p, account, savedDate_ != 0 ? savedDate_ : TodayDayNumber);
  // The electronic choice stays from the last payment, but only in the
  // local currency and while the online service is on.
  const std::int32_t clearing = GetRequiredLinkedAccount(false);
  if (electronicChoice_ && ElectronicAllowed() && clearing != 0) SpendMoney_SetClearingAccount(&p, clearing);
  changed_ = false;
  fromStatement_ = false;
  addressChoice_ = 0;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  BeginEditField(accountsByName_ ? kSpendAccountByNameField : kSpendAccountField);
}

std::int32_t SpendMoneyWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // The sign of the number chooses what to show: -12 opens recurring template 12, 0 a prepared or
  // blank entry, and 12 the recorded payment whose first journal line is 12.
  if (firstLine < 0) return ShowTemplate(-firstLine);
  if (firstLine <= 0) {
    // An entry handed over goes before one prepared from a statement line. When neither has lines,
    // the call is a plain opening.
    if (SpendMoneyHandOver().lines != nullptr) return TakePrefill(SpendMoneyHandOver(), false);
    return StatementPaymentPrefill().lines != nullptr ? TakePrefill(StatementPaymentPrefill(), true) : OnOpen();
  }
  const bool wasOpen = IsKindOpen(kSpendMoneyWindowKind);
  if (wasOpen) {
    OpenControllerWindow(kSpendMoneyWindowKind);
    // A field that does not commit keeps the window as it is. The result is still 1, because the
    // window is open, only not on the payment asked for.
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      ConfirmForCurrentWindow(false);
      if (ProgramFailureFlag != 0) return 1;
    }
  } else {
    if (OnOpen() == 0) return 0;
    // The window was opened only to show this payment, so it closes once the payment is recorded
    // or deleted instead of going on to a blank one.
    closeAfterRecording_ = true;
  }
  // OnOpen has begun an edit on the blank payment; it is ended before the payment beneath it is
  // replaced, so that its text cannot be committed into the recorded one.
  CommitCurrentField(0);
  ShowRecorded(firstLine);
  return 1;
}

// The entry made from a statement line or handed over becomes the
// window's; a window with changes of its own refuses it, and a statement
// line stays.
std::int32_t SpendMoneyWindow::TakePrefill(SpendMoneyPayment& prefill, bool fromStatement) {
  if (IsKindOpen(kSpendMoneyWindowKind)) {
    OpenControllerWindow(kSpendMoneyWindowKind);
    // Both refusals end the same way, but the alert is given here only for unsaved changes. The
    // prefill is freed on this path too: once called, this method is responsible for the entry
    // whether or not it is shown.
    if (CommitCurrentField(1) == 0 || changed_) {
      if (changed_) AlertInvalidEntry();
      SpendMoney_FreePayment(&prefill);
      ProgramFailureFlag = 1;
      return 1;
    }
  } else {
    if (OnOpen() == 0) {
      SpendMoney_FreePayment(&prefill);
      return 0;
    }
    closeAfterRecording_ = true;
  }
  CommitCurrentField(0);
  // The window's old lines are released first. The swap then moves the new lines in without
  // copying them and leaves the freed payment in the holder, so the lines have a single owner.
  SpendMoney_FreePayment(&Payment());
  std::swap(Payment(), prefill);
  fromStatement_ = fromStatement;
  // Nothing of the entry is recorded yet, so it counts as changed from the start: closing the
  // window asks about it and Use Recurring stays disabled.
  changed_ = true;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  EditCell(kFirstAllocationLine, 0);
  return 1;
}

std::int32_t SpendMoneyWindow::ShowTemplate(std::int32_t templateId) {
  // The flag is taken before any early return, so a refused opening does not leave it behind for
  // the next one. Without the flag the template itself is being edited, and Record will save the
  // template instead of posting a payment.
  const bool editing = !TakeRecurringUseFlag(kSpendMoneyWindowKind);
  if (IsKindOpen(kSpendMoneyWindowKind)) {
    OpenControllerWindow(kSpendMoneyWindowKind);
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
  SpendMoneyPayment& p = Payment();
  // When the template is gone the window falls back to a blank payment, and templateEditing_ is
  // left alone because it is set only after a successful load.
  if (!SpendMoney_LoadTemplate(&p, templateId, savedDate_ != 0 ? savedDate_ : TodayDayNumber)) {
    ShowNewPayment();
    return 1;
  }
  templateEditing_ = editing;
  if (editing) closeAfterRecording_ = true;
  changed_ = false;
  currentRow_ = kFirstAllocationLine;
  // The refresh puts the payment's own category into the field, so the template's category is set
  // afterwards and then read back into the payment. In the other order the refresh would replace
  // it before it was read.
  RefreshAll();
  CategoryField_FromType8(templateId, CurrentWindow);
  TakeCategoryOfField();
  BeginEditField(kSpendDateField);
  return 1;
}

void SpendMoneyWindow::ShowRecorded(std::int32_t firstLine) {
  SpendMoneyPayment& p = Payment();
  // The date of a new entry is remembered before the load overwrites it, so the next blank payment
  // starts with it. Dates of recorded payments are not taken over.
  if (p.entryState <= 1) savedDate_ = p.date;
  if (!SpendMoney_Load(&p, firstLine)) {
    ShowNewPayment();
    return;
  }
  changed_ = false;
  currentRow_ = kFirstAllocationLine;
  RefreshAll();
  CategoryField_FromJournalEntry(firstLine, CurrentWindow);
  TakeCategoryOfField();
  if (p.entryState == 2) AlertIfTransactionMarked(kMarkedForChange, firstLine);
  if (p.entryState == 3) {
    // The header fields of an unchangeable payment are disabled, so the keyboard goes to the
    // default button, if the window has one, instead of to the date.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kSpendDateField);
  }
}

// The window holds the payment's currency, which its currency controls
// name.
void SpendMoneyWindow::TakePaymentCurrency() {
  // The window kind is written into a copy, which leaves the payment's own currency record as it
  // was.
  TransactionCurrency currency = Payment().currency;
  currency.windowKind = kSpendMoneyWindowKind;
  TransactionCurrency_StoreInWindow(currency, kSpendMoneyWindowKind);
}

// After changes elsewhere the payment is checked again; what was replaced
// or cleared is said, and a payment that can no longer be shown closes the
// window.
std::int32_t SpendMoneyWindow::OnRefresh() {
  if (CurrentSlot() == nullptr) return 0;
  // The check also repairs the payment, so accounts, jobs and currency may differ afterwards.
  // Unless the window is closing, everything is therefore refreshed and not just the rows.
  const CashRecheck found = SpendMoney_Recheck(&Payment());
  if (!ShowCashRecheck(found, kSpendMoneyTexts, kSpendMoneyWindowKind)) return 1;
  RefreshAll();
  return 1;
}

// --- Layout by state -----------------------------------------------------------------------

void SpendMoneyWindow::RefreshAll() {
  TakePaymentCurrency();
  ShowCategoryFields();
  RefreshButtons();
  RefreshRows();
  // The text is only there to receive the result; the call is made for its effect on the Edit
  // menu, whose wording follows the entry state.
  sys::CString text;
  SetEraseItemText(text);
}

// The category's field, arrow and label show while categories are tracked,
// with the payment's category.
void SpendMoneyWindow::ShowCategoryFields() {
  const std::int32_t hidden = CategoryTrackingOn() ? 0 : 1;
  for (const std::int32_t id : {kCategoryField, kCategoryArrow, kCategoryLabel}) {
    SetFieldHiddenById(id, hidden, 0, CurrentWindow);
  }
  // An unchangeable payment keeps the category it was recorded under.
  ShowCategoryControls(Payment().entryState == 3 ? 0 : -1, Payment().category, CurrentWindow, -1);
}

// The category shown with a recorded payment or a template becomes the
// payment's.
void SpendMoneyWindow::TakeCategoryOfField() { Payment().category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow); }

// The electronic choice is offered for a new payment in the local currency.
bool SpendMoneyWindow::ElectronicAllowed() const {
  // Besides the radios' own conditions, this one needs the online service. It decides whether the
  // electronic choice may be carried to a new payment and whether a typed clearing account is
  // accepted.
  return Payment().entryState <= 1 && CompanyIsLocalCurrency(PaymentCurrency()) &&
         GetPreferenceFlag(kPrefOnlineService) != 0;
}

void SpendMoneyWindow::RefreshButtons() {
  const std::int32_t state = Payment().entryState;
  ShowModeButtonRow(state, kStateRows);
  // The radios do not depend on the online service, unlike ElectronicAllowed: they stay visible
  // while it is off, so that choosing the electronic one can lead to its settings.
  const bool radios = state <= 1 && CompanyIsLocalCurrency(PaymentCurrency());
  SetItemVisible(kElectronicRadio, radios ? 1 : 0);
  SetItemVisible(kPayFromRadio, radios ? 1 : 0);
  SetItemCheck(kElectronicRadio, Payment().payFromAccount ? 0 : 1);
  SetItemCheck(kPayFromRadio, Payment().payFromAccount ? 1 : 0);
  // A reversal is no check to print.
  SetItemVisible(kPrintedBox, state != 4 ? 1 : 0);
  SetItemCheck(kPrintedBox, Payment().printed ? 1 : 0);
  // Use Recurring waits for a window without changes; Save as Recurring
  // wants something to save.
  SetItemEnabled(kSpendUseRecurringButton, !changed_ && state != 1 ? 1 : 0);
  // A template payment cannot be saved as a template again. A blank payment must have been changed
  // first, while a recorded payment can be saved as it stands.
  SetItemEnabled(kSpendSaveRecurringButton, state != 1 && (state != 0 || changed_) ? 1 : 0);
}

// The grid's data rows are the allocation lines, from kFirstAllocationLine.
std::int32_t SpendMoneyWindow::RowOfCell(std::int32_t cellId) const {
  const std::int32_t row = ListRowOfCell(kGrid, kSpendColumns, cellId);
  return row < 0 ? -1 : kFirstAllocationLine + row;
}

std::int32_t SpendMoneyWindow::CellOf(std::int32_t row, std::int32_t column) const {
  return ListCellOfRow(kGrid, kSpendColumns, row - kFirstAllocationLine, column);
}

// Cells are enabled while the payment may be changed; an amount or a job
// only once its row has an account. Header fields of an unchangeable
// payment are shown only.
void SpendMoneyWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The cheque line is left out of the count: a payment with 4 lines gives the grid 3 rows.
  SetControlData(kGrid, RowCount() - kFirstAllocationLine);
  const bool editable = Payment().entryState != 3;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Cell ids run on from row to row, so the remainder by the number of columns gives the column,
    // whatever the row.
    const std::int32_t column = (id - kGridFirstCellId) % kSpendColumns;
    const TransactionLine* line = Row(RowOfCell(id));
    bool enabled = line != nullptr && editable;
    // Each test begins with the value so far, which is false for a missing line; that is why the
    // account can be read in the next branch without another null test. Arrow cells end up
    // disabled, yet OnFieldHit still answers clicks on them.
    if (IsAccountColumn(column)) enabled = enabled && (column == kSpendColumnAccountByName) == accountsByName_;
    else if (column == kSpendColumnAmount || column == kSpendColumnJob) enabled = enabled && line->account != 0;
    else enabled = false;
    SetFieldState(i, line != nullptr ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kSpendAccountField, kSpendAccountByNameField, kSpendNumberField, kSpendDateField,
                                kSpendAmountField, kSpendCardField, kSpendAddressField, kSpendMemoField}) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, editable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void SpendMoneyWindow::ScrollToRow(std::int32_t row) {
  // After a scroll the same cells stand for other lines, so their visibility and enabled state
  // must be worked out again.
  if (ScrollListToRow(kGrid, row - kFirstAllocationLine)) RefreshRows();
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString SpendMoneyWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  return CellText(RowOfCell(fieldId), (fieldId - kGridFirstCellId) % kSpendColumns);
}

sys::CString SpendMoneyWindow::HeaderText(std::int32_t fieldId) const {
  const SpendMoneyPayment& p = Payment();
  switch (fieldId) {
    case kSpendAccountField: return Paying() != 0 ? Account_GetNumberText(Paying(), true) : sys::CString();
    case kSpendAccountByNameField:
    case kAccountNameField: return Paying() != 0 ? Account_GetName(Paying()) : sys::CString();
    case kSpendNumberField: return p.chequeNumber.c_str();
    case kSpendDateField: return p.date != 0 ? FormatDate(p.date, p.dateFlag ? 1 : 0) : sys::CString();
    case kSpendAmountField: return Amount(p.chequeAmount);
    case kSpendCardField: return p.card != 0 ? Card_GetName(p.card) : sys::CString();
    case kSpendAddressField: return p.address.c_str();
    case kSpendMemoField: return p.memo.c_str();
    case kBalanceField: return CurrencyText(AccountBalance(Paying()));
    case kAmountWordsField: return AmountWordsText(p);
    case kCompanyField: return GetCompanyName();
    // The choice counts from 0 and the list items from 1.
    case kRemittanceField: return GetIndString(kRemittanceChoices, static_cast<std::int16_t>(p.remittanceChoice + 1));
    case kCategoryField: return GetCategoryName(p.category).c_str();
    case kCategoryLabel: return CategoryLabelText(kCategoryLabel, CurrentWindow).c_str();
    // The cheque is a credit, so the debits less the other credits equal the cheque plus the
    // amount out of balance. With a cheque of 100 and rows of 80, out of balance is 80 - 100 =
    // -20: the total allocated shows 80 and the field below shows 20 left.
    case kTotalAllocatedField: return CurrencyText(RoundToDecimals(2, p.chequeAmount + p.outOfBalance));
    case kLeftToAllocateField: return CurrencyText(-p.outOfBalance);
    default: return {};
  }
}

sys::CString SpendMoneyWindow::CellText(std::int32_t row, std::int32_t column) const {
  const TransactionLine* line = Row(row);
  // A row without an account is blank in each column, whatever amount its line holds.
  if (line == nullptr || line->account == 0) return {};
  switch (column) {
    case kSpendColumnAccount: return accountsByName_ ? sys::CString() : Account_GetNumberText(line->account, true);
    case kSpendColumnAccountName: return accountsByName_ ? sys::CString() : Account_GetName(line->account);
    case kSpendColumnAccountByName: return accountsByName_ ? Account_GetName(line->account) : sys::CString();
    case kSpendColumnAmount: return Amount(RowAmount(*line));
    case kSpendColumnJob: return Job_GetText(RowJob(*line));
    default: return {};
  }
}

std::int32_t SpendMoneyWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out because its text is in the edit. Drawing the stored text
    // as well would put the old value under the one being typed.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    // A copy, so that the margins taken off below do not narrow the field itself at each repaint.
    gdi::RECT rect = field.rect;
    if (field.id == kAddressPopupField) {
      const sys::CString choice = GetIndString(kAddressChoices, static_cast<std::int16_t>(addressChoice_ + 1));
      DrawPopupFieldDefault(&rect, choice.c_str(), Payment().card != 0 ? 0 : 1);
      continue;
    }
    if (field.id == kRemittanceField) {
      // The last argument is 1 for a reversal, the state in which ChooseRemittance refuses to act.
      // The address pop-up above does the same when there is no card to take an address from.
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), Payment().entryState == 4 ? 1 : 0);
      continue;
    }
    if (field.id == kCardZoomField || field.id == kAccountZoomField) {
      const bool shown = field.id == kAccountZoomField ? Paying() != 0 : Payment().card != 0;
      if (gdi::HDC dc = CurrentPortDC(); dc != nullptr && shown) {
        DrawZoomArrow(dc, rect.left + 2, (rect.top + rect.bottom) / 2);
      }
      continue;
    }
    if (field.id == kCompanyField) {
      rect.right -= 3;
      // The underline is a setting of the drawing port and not of this text, so it is taken off
      // again right after; otherwise the fields drawn later would be underlined too.
      TextFace(kStyleUnderline);
      DrawTextJustified(ShownText(field.id).c_str(), 2, &rect);
      TextFace(0);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kSpendAddressField) {
      // The pay-to block holds several lines: they run from its top down.
      const sys::CString address = ShownText(field.id);
      DrawTextBox(address.c_str(), static_cast<int>(std::strlen(address.c_str())), &rect, gdi::DT_NOPREFIX);
      continue;
    }
    // Header fields get column -1, which matches no grid column, so the test for amounts can cover
    // both kinds of field in one expression.
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kSpendColumns : -1;
    const bool right = column == kSpendColumnAmount || field.id == kSpendAmountField || field.id == kBalanceField ||
                       field.id == kTotalAllocatedField || field.id == kLeftToAllocateField;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t SpendMoneyWindow::LoadList(std::int32_t) {
  // The cell states are brought up to date without asking for a repaint; RefreshList is the
  // variant that also redraws.
  RefreshRows(false);
  return 1;
}

std::int32_t SpendMoneyWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t SpendMoneyWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  // The category controls get the first look at a click, as they handle their own field and arrow.
  // Only what they leave is sorted by field id below.
  if (CategoryField_Click(fieldIndex)) return 1;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kAddressPopupField) {
    ChooseAddress(fieldIndex);
    return 1;
  }
  if (id == kRemittanceField) {
    ChooseRemittance(fieldIndex);
    return 1;
  }
  if (id == kCardZoomField) {
    // The card is tested first, but it is read again for the command after the commit, so an edit
    // of the card field that was still open is taken into account.
    if (Payment().card != 0 && CommitCurrentField(1) != 0) PostRegistryCommand(kCardWindowKind, Payment().card);
    return 1;
  }
  if (id == kAccountZoomField) {
    if (Paying() != 0 && CommitCurrentField(1) != 0) {
      FindCriteria.requestedType = kFindAccount;
      PostRegistryCommand(kFindTransactionsKind, Paying());
    }
    return 1;
  }
  if (id >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(id);
    if (Row(row) == nullptr) return 0;
    const std::int32_t column = (id - kGridFirstCellId) % kSpendColumns;
    if (column == kSpendColumnAccountArrow || column == kSpendColumnByNameArrow || column == kSpendColumnJobArrow) {
      // The edit in progress is committed first, because it may be refused and because opening the
      // list moves the edit to another cell. A refusal still returns 1: the click has been dealt
      // with.
      if (CommitCurrentField(1) == 0) return 1;
      const std::int32_t target = column == kSpendColumnJobArrow ? kSpendColumnJob
                                  : accountsByName_               ? kSpendColumnAccountByName
                                                                  : kSpendColumnAccount;
      // The list is opened by a queued command, which runs once the edit in the target cell has
      // begun. EditCell fails on a disabled cell, such as the job of a row without an account, and
      // then no command is queued.
      if (EditCell(row, target)) PostAppEvent(kMenuCommandQueue, 203, 16);
      return 1;
    }
    currentRow_ = row;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t SpendMoneyWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId || Row(RowOfCell(fieldId)) == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, CurrentWindow);
  // The move is refused for a cell that is not enabled, and currentRow_ is changed only once the
  // new cell is known to be usable.
  if (index < 0 || (CurrentSlot()->fields[index].flags & kFieldEnabled) == 0) return 0;
  currentRow_ = RowOfCell(fieldId);
  return BeginEditField(fieldId);
}

bool SpendMoneyWindow::EditCell(std::int32_t row, std::int32_t column) {
  if (Row(row) == nullptr) return false;
  currentRow_ = row;
  // The row is scrolled into view before its cell is looked up, since only a shown row has a cell
  // to edit.
  ScrollToRow(row);
  const std::int32_t cell = CellOf(row, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t SpendMoneyWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  SpendMoneyPayment& p = Payment();
  const std::int32_t id = slot->editFieldId;
  // The field handlers are called in two modes: 1 here, to fill and prepare the edit, and 0 in
  // CommitHeader and CommitCell, to read it back. The value they give is used only in the second,
  // so here it is just a place to write to.
  std::int32_t out = 0;
  switch (id) {
    case kSpendAccountField:
    case kSpendAccountByNameField: AccountField_Handle(1, Paying(), -1, &out, "", false, false); break;
    case kSpendNumberField: {
      // The handler works on a copy. The payment takes the text in CommitHeader, and only when it
      // was accepted and differs.
      sys::CString number = p.chequeNumber.c_str();
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(kNumberLength);
      break;
    }
    case kSpendDateField: {
      std::int32_t yearEnd = p.dateFlag ? 1 : 0;
      DateField_HandleValidated(1, &p.date, &yearEnd, DateCheck(p.entryState));
      break;
    }
    case kSpendAmountField:
      AllowPaymentAmountKeys();
      EditString = Amount(p.chequeAmount);
      break;
    case kSpendCardField: CardField_HandleNoNew(1, p.card, kCardLookupList, &out); break;
    case kSpendAddressField: {
      sys::CString address = p.address.c_str();
      TextField_Handle(1, &address, 4, kAddressLength);
      break;
    }
    case kSpendMemoField: {
      sys::CString memo = p.memo.c_str();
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
      switch ((id - kGridFirstCellId) % kSpendColumns) {
        case kSpendColumnAccount:
        case kSpendColumnAccountByName: AccountField_Handle(1, line->account, -1, &out, "", true, false); break;
        case kSpendColumnAmount:
          // The key filter is set before the text is filled in. With a cheque of 100 and 80
          // allocated, outOfBalance is -20, so an empty row opens with 20 and accepting it
          // balances the payment.
          AllowPaymentAmountKeys();
          // A row without an amount offers what is left to allocate.
          EditString = Amount(RowAmount(*line) != 0 ? RowAmount(*line) : -p.outOfBalance);
          break;
        case kSpendColumnJob: JobField_Handle(1, RowJob(*line), 0, &out); break;
        default: return 0;
      }
    }
  }
  // The handlers above leave their text in EditString, so it is passed on only after the switch.
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// The first change offers Save as Recurring and takes Use Recurring away.
void SpendMoneyWindow::MarkChanged() {
  // Later changes return at once: the buttons depend only on whether there is a change, so they
  // need refreshing just the first time.
  if (changed_) return;
  changed_ = true;
  RefreshButtons();
}

// The card's first address and its memo (else its name) come with it; a
// vendor's default account goes to every row that has an account. A
// vendor with bills still to pay may be handed on to Pay Bills.
void SpendMoneyWindow::ChooseCard(std::int32_t card) {
  SpendMoneyPayment& p = Payment();
  p.card = card;
  addressChoice_ = 0;
  // Clearing the card leaves the address, memo and remittance choice that came with it as they
  // are.
  if (card == 0) return;
  p.remittanceChoice = SpendMoney_CardRemittance(card);
  p.address = Card_FormatNameAndAddress(addressChoice_ + 1, card).c_str();
  sys::CString memo = Card_GetTextItem(card, kCardMemoItem);
  if (memo.IsEmpty()) memo = Card_GetFullName(card);
  p.memo = memo.c_str();
  // Only a card on the vendor side has its default account used here; for others 0 is taken and
  // the rows keep their accounts.
  const std::int32_t account = PaymentDocument_CardFits(card, kVendorSide) ? Card_GetDefaultAccount(card) : 0;
  if (account != 0 && DetailAccount(account)) {
    for (std::int32_t i = 1; i < RowCount(); ++i) {
      // Only the account is replaced, directly in the line, so the row keeps its amount and job.
      // Blank rows stay blank, including the one at the end.
      if (p.lines[i].account != 0) p.lines[i].account = account;
    }
  }
  // A recorded payment is not offered to Pay Bills, since handing it on would mean entering it a
  // second time.
  if (p.entryState <= 1 && VendorHasOpenBills(card, p.date)) OfferPayBills();
}

// Asks whether the money pays the vendor's bills; on yes the payment goes
// to Pay Bills and this window lets it go.
bool SpendMoneyWindow::OfferPayBills() {
  const SpendMoneyPayment& p = Payment();
  ParamText(GetIndString(kSpendMoneyTexts, kBillsWaitingItem).c_str(),
            GetIndString(kSpendMoneyTexts, kPayBillsQuestionItem).c_str(),
            GetIndString(kSpendMoneyTexts, kPayBillsItem).c_str(), "");
  // Answer 2 is the one that hands the payment on. After another answer the entry goes on here
  // with the card just chosen.
  if (AlertKind2(kPayBillsAlert) != 2) return false;
  ReceiptHandOver handOver;
  handOver.card = p.card;
  handOver.account = p.bankAccount;
  handOver.date = p.date;
  handOver.dateFlag = p.dateFlag;
  // A number still to be assigned is not handed over: the marker is only a text and would
  // otherwise arrive as if it were a typed number.
  if (p.chequeNumber != SpendMoney_ToBeAssignedMarker()) handOver.number = p.chequeNumber;
  handOver.memo = p.memo;
  handOver.amount = p.chequeAmount;
  Payments_SetReceiptHandOver(handOver);
  PostRegistryCommand(kPayBillsKind, -p.card);
  // This runs while the card field is being committed, so the window cannot be given up yet. The
  // flag leaves that to OnFieldEditEnd, once the edit is over.
  handingOver_ = true;
  return true;
}

// The remittance pop-up says how the payee hears of the payment; the card
// keeps the choice once the payment is recorded.
void SpendMoneyWindow::ChooseRemittance(std::int32_t fieldIndex) {
  SpendMoneyPayment& p = Payment();
  // State 3 is allowed here: an unchangeable payment still takes a new remittance choice, which
  // Record writes in place without posting again.
  if (p.entryState == 4 || CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kRemittanceChoices, p.remittanceChoice);
  // A negative result means nothing was chosen. Picking the choice already set is not a change
  // either.
  if (chosen < 0 || chosen == p.remittanceChoice) return;
  p.remittanceChoice = static_cast<std::int16_t>(chosen);
  MarkChanged();
  RefreshRows();
}

void SpendMoneyWindow::TogglePrinted() {
  SpendMoneyPayment& p = Payment();
  if (p.entryState == 4) return;
  p.printed = !p.printed;
  MarkChanged();
  RefreshButtons();
}

// The radios: paying from the account, or grouping the payment with the
// electronic payments, which needs the online service (else its settings
// are offered), the clearing account and a payee that may be paid so.
void SpendMoneyWindow::ChoosePayFrom(bool electronic) {
  SpendMoneyPayment& p = Payment();
  if (CommitCurrentField(1) == 0) return;
  std::int32_t clearing = 0;
  if (electronic) {
    if (GetPreferenceFlag(kPrefOnlineService) == 0) {
      OfferOnlineServiceSettings();
      // The payment has not changed, so the refresh puts the radio marks back to what it says. The
      // refusals below do the same.
      RefreshButtons();
      return;
    }
    clearing = GetRequiredLinkedAccount(true);
    if (clearing == 0) {
      RefreshButtons();
      return;
    }
    if (!CheckCardForElectronicPayment(p.card, kClearingCardMode, false)) {
      RefreshButtons();
      BeginEditField(kSpendCardField);
      return;
    }
  }
  // The choice is already in force, so the payment is not marked as changed. Electronic payment is
  // the opposite of payFromAccount, hence the negation.
  if (electronic == !p.payFromAccount) return;
  SpendMoney_SetClearingAccount(&p, clearing);
  electronicChoice_ = electronic;
  MarkChanged();
  RefreshButtons();
  RefreshRows();
}

// The address pop-up puts the card's chosen address in the pay-to block.
void SpendMoneyWindow::ChooseAddress(std::int32_t fieldIndex) {
  SpendMoneyPayment& p = Payment();
  // An unchangeable payment keeps its address. The commit may also be refused, and then no pop-up
  // opens.
  if (p.card == 0 || p.entryState == 3 || CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kAddressChoices, addressChoice_);
  if (chosen < 0 || chosen == addressChoice_) return;
  addressChoice_ = chosen;
  p.address = Card_FormatNameAndAddress(addressChoice_ + 1, p.card).c_str();
  MarkChanged();
  RefreshRows();
}

void SpendMoneyWindow::CommitHeader(std::int32_t fieldId) {
  SpendMoneyPayment& p = Payment();
  std::int32_t out = 0;
  switch (fieldId) {
    case kSpendAccountField:
    case kSpendAccountByNameField:
      AccountField_Handle(0, Paying(), -1, &out, "", false, false);
      // Returning from inside the switch skips MarkChanged at the end, so a failed or unchanged
      // field does not count as a change. Only a case that breaks out has altered the payment.
      if (ProgramFailureFlag != 0 || out == Paying()) return;
      if (out != 0 && out == GetRequiredLinkedAccount(false) && ElectronicAllowed()) {
        // The clearing account typed: the payment is grouped with the
        // electronic payments when its payee may be paid so.
        if (!CheckCardForElectronicPayment(p.card, kClearingCardMode, false)) {
          // The flag makes OnFieldEditEnd report failure, so the typed account is not taken and
          // the payment stays as it was.
          ProgramFailureFlag = 1;
          return;
        }
        SpendMoney_SetClearingAccount(&p, out);
        electronicChoice_ = true;
        RefreshButtons();
        RefreshRows();
        break;
      }
      // An empty field gives 0, which is no bank account either, so the user is sent to the list:
      // a payment cannot be left without a paying account.
      if (!BankAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      SpendMoney_SetClearingAccount(&p, 0);
      SpendMoney_SetBankAccount(&p, out);
      RefreshButtons();
      // The new account may bring another currency. The window's currency is renewed first, and
      // then the rows, whose amounts change format and which may have lost accounts that do not
      // fit it.
      TakePaymentCurrency();
      RefreshRows();
      break;
    case kSpendNumberField: {
      sys::CString number = p.chequeNumber.c_str();
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0 || p.chequeNumber == number.c_str()) return;
      p.chequeNumber = number.c_str();
      break;
    }
    case kSpendDateField: {
      const DayNumber before = p.date;
      std::int32_t yearEnd = p.dateFlag ? 1 : 0;
      DateField_HandleValidated(0, &p.date, &yearEnd, DateCheck(p.entryState));
      p.dateFlag = yearEnd != 0;
      if (p.date == before) return;
      break;
    }
    case kSpendAmountField: {
      const double amount = TypedAmount();
      if (amount == p.chequeAmount) return;
      SpendMoney_SetChequeAmount(&p, amount);
      // A single allocated row takes the whole cheque amount, so its job entry has to be brought
      // into line. Rows that did not change are simply given the same figures again.
      for (std::int32_t i = 1; i < RowCount(); ++i) FollowAmount(p.lines[i]);
      break;
    }
    case kSpendCardField:
      CardField_HandleNoNew(0, p.card, kCardLookupList, &out);
      if (ProgramFailureFlag != 0 || out == p.card) return;
      // A grouped payment keeps the card it had when the new one may not
      // be paid electronically.
      if (!p.payFromAccount && !CheckCardForElectronicPayment(out, kCardFieldMode, false)) {
        ProgramFailureFlag = 1;
        return;
      }
      ChooseCard(out);
      break;
    case kSpendAddressField:
    case kSpendMemoField: {
      sys::CString text = fieldId == kSpendMemoField ? p.memo.c_str() : p.address.c_str();
      TextField_Handle(0, &text, fieldId == kSpendMemoField ? 1 : 4,
                       fieldId == kSpendMemoField ? kMemoLength : kAddressLength);
      // Blanks and line ends after the text are dropped before the comparison, so adding only
      // those is not a change.
      text.TrimRight();
      std::string& target = fieldId == kSpendMemoField ? p.memo : p.address;
      if (target == text.c_str()) return;
      target = text.c_str();
      break;
    }
    case kCategoryField: {
      // The old category is kept for comparison, because TakeCategoryOfField writes the field's
      // category straight into the payment.
      const std::int32_t before = p.category;
      CategoryField_Commit(false);
      TakeCategoryOfField();
      if (ProgramFailureFlag != 0 || p.category == before) return;
      break;
    }
    default: return;
  }
  MarkChanged();
}

void SpendMoneyWindow::CommitCell(std::int32_t row, std::int32_t column) {
  SpendMoneyPayment& p = Payment();
  TransactionLine* line = Row(row);
  if (line == nullptr) return;
  std::int32_t out = line->account;
  switch (column) {
    case kSpendColumnAccount:
    case kSpendColumnAccountByName:
      AccountField_Handle(0, line->account, -1, &out, "", true, false);
      if (ProgramFailureFlag != 0 || out == line->account) return;
      // 0 passes, since emptying the field is how a row is cleared. A header account or one that
      // is gone is answered with the list.
      if (out != 0 && !DetailAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      // The receivables or payables account on a row is used only when the
      // user says so; otherwise the row stays as it was.
      if (!SalesWindow_ConfirmLineAccount(out, PaymentCurrency())) {
        // The flag is cleared because declining is no error: the edit ends normally and the row
        // keeps its former account.
        ProgramFailureFlag = 0;
        return;
      }
      // Giving the last row an account adds a blank row, so the lines are reached again through
      // the payment and the row number, and the earlier pointer is not used after this call.
      SpendMoney_SetRowAccount(&p, row, out);
      if (out == 0) DisposeAndClear(&Payment().lines[row].jobAllocations);
      break;
    case kSpendColumnAmount: {
      const double amount = TypedAmount();
      // Both sides carry the sign, so typing -50 over 50 is a change and turns the row from a
      // debit into a credit.
      if (amount == RowAmount(*line)) return;
      SpendMoney_SetRowAmount(&p, row, amount);
      FollowAmount(p.lines[row]);
      break;
    }
    case kSpendColumnJob: {
      const std::int32_t before = RowJob(*line);
      std::int32_t job = before;
      JobField_Handle(0, before, 0, &job);
      if (ProgramFailureFlag != 0 || job == before) return;
      SetRowJob(p.lines[row], job);
      break;
    }
    default: return;
  }
  MarkChanged();
}

std::int32_t SpendMoneyWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  // Nothing is committed when the edit has already failed, so a refused text cannot reach the
  // payment.
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(RowOfCell(id), (id - kGridFirstCellId) % kSpendColumns);
    else CommitHeader(id);
  }
  // Both kinds of failure, the one passed in and the one raised by the commit, are brought
  // together as 0 or 1. With 1 the method stops here, without refreshing or moving on.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // The rows are refreshed before the move below: an account just entered enables the amount and
  // job of its row and may add another row, and the next field is chosen among enabled ones.
  RefreshRows();
  editing_ = 0;
  if (handingOver_) {
    handingOver_ = false;
    // The entry now belongs to Pay Bills, so it no longer counts as changed and Cancel can let it
    // go without asking.
    changed_ = false;
    Cancel();
    return 1;
  }
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// A record chosen in the lookup list of an account, card or job goes into
// the edit and is committed at once.
std::int32_t SpendMoneyWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  // The category is handled first because its field is neither a lookup field named below nor a
  // grid cell, and would be refused.
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  const bool lookupField = id == kSpendAccountField || id == kSpendAccountByNameField || id == kSpendCardField;
  if (id < kGridFirstCellId && !lookupField) return 0;
  if (id >= kGridFirstCellId) {
    const std::int32_t column = (id - kGridFirstCellId) % kSpendColumns;
    // Only account and job cells can take a record from a list. The 0 tells the caller that the
    // value was not used, as when an amount is being edited.
    if (!IsAccountColumn(column) && column != kSpendColumnJob) return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording, Cancel, Edit item 7, closing -----------------------------------------------

// Records inside one update: a refusal or a failed posting writes
// nothing, not even a number taken from a counter. A changed recorded
// payment is taken out and posted again.
bool SpendMoneyWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // The field is remembered before the commit ends its edit, so that a refusal further down can
  // put the user back where they were.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  SpendMoneyPayment& p = Payment();
  // A template being edited leaves here, before anything is posted: it is saved as a template and
  // never becomes a payment on this path.
  if (templateEditing_) return SaveEditedTemplate(editField);
  if (changed_ && !ConfirmRowsWithoutJob()) return false;
  if (p.entryState == 3 || (p.entryState == 2 && !changed_)) {
    // Nothing is posted again; a new remittance choice or amount side is
    // written in place.
    if (!BeginUpdate()) return false;
    // A payment that is gone marks the update for abort. EndUpdate is called in both cases, as
    // each BeginUpdate needs its end.
    if (!SpendMoney_StoreSettingsInPlace(p)) MarkUpdateForAbort();
    EndUpdate();
    // RecordForPrinting reads the result from this member, so a payment that was only written in
    // place can be printed as well.
    lastRecorded_ = p.recordId;
    ShowNewPayment();
    return true;
  }
  // An exact test is enough, because the amount is kept rounded to cents.
  if (p.outOfBalance != 0) {
    AlertFromStringList(kSpendMoneyTexts, kOutOfBalanceItem);
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!SpendMoney_LinesUsable(p)) {
    // The check itself says nothing. The refresh finds the same trouble again, tells the user, and
    // clears or replaces what can no longer be used.
    OnRefresh();
    ProgramFailureFlag = 1;
    return false;
  }
  const ElectronicCheck electronic = SpendMoney_CheckElectronic(&p);
  if (electronic != ElectronicCheck::kPasses) {
    if (electronic == ElectronicCheck::kNoClearingAccount) OnRefresh();
    else BeginEditField(kSpendCardField);
    ProgramFailureFlag = 1;
    return false;
  }
  // A typed check number the account has used already is pointed out.
  if (p.cheque && p.chequeNumber != SpendMoney_ToBeAssignedMarker()) {
    // A payment being changed leaves itself out of the search, or its own number would be reported
    // as used. The result is only a warning: recording goes on.
    WarnIfNumberUsed(Paying(), p.chequeNumber.c_str(), p.entryState == 2 ? p.recordId : 0);
  }
  if (!CategoryAccepted()) {
    if (ProgramFailureFlag == 0 && editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!BeginUpdate()) return false;
  if (p.entryState == 2) {
    // Asked again inside the update, because the payment may have become unchangeable since it was
    // loaded into the window.
    if (IsTransactionChangeable(kRecordTypeJournal, p.recordId) == 0) {
      MarkUpdateForAbort();
      EndUpdate();
      PostAppEvent(7, kSpendMoneyWindowKind);
      return false;
    }
    // The old payment is taken out in the same update that posts the new one, so an abort undoes
    // both steps and the recorded payment remains.
    UnpostTransactionWithCopy(p.recordId, false, false);
  }
  const std::int32_t first = ProgramFailureFlag == 0 ? SpendMoney_Record(&p) : 0;
  // Posting counts as done only when it gave a first line and neither the failure flag nor the
  // abort mark was raised, possibly by a step before it.
  const bool failed = first == 0 || ProgramFailureFlag != 0 || UpdateAbortMark;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    // The flag is lowered so that the field can be opened again, then raised so that the caller
    // still sees the failure.
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // The entry state is read here before it is reset two lines below. Only a new payment sets the
  // date for the next one; changing an old payment does not.
  savedDate_ = p.entryState <= 1 ? p.date : savedDate_;
  lastRecorded_ = first;
  p.entryState = 0;
  changed_ = false;
  // The statement line leaves its list only now that the payment is recorded. After a refusal it
  // is still there and can be tried again.
  if (fromStatement_) BankStatement_RemoveCurrentLine(&ShownStatementSession());
  fromStatement_ = false;
  if (closeAfterRecording_) {
    PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
    return true;
  }
  ShowNewPayment();
  return true;
}

std::int32_t SpendMoneyWindow::RecordForPrinting() {
  const SpendMoneyPayment& p = Payment();
  const std::int32_t state = p.entryState;
  std::int16_t refusal = 0;
  // The refusals are tried in order and the first one that applies is named: printing not
  // permitted, nothing entered, and then an entry that is no cheque or is a reversal.
  if (IsCommandRestricted(kBankingMenu, kPrintChequesCommand)) refusal = kPrintRestrictedItem;
  else if (state == 0 && !changed_) refusal = kNothingToPrintItem;
  else if (!p.cheque || state == 4) refusal = kNotChequeItem;
  if (refusal != 0) {
    AlertFromStringList(kSpendMoneyTexts, refusal);
    ProgramFailureFlag = 1;
    return 0;
  }
  // Only changes need the question. An unchanged or unchangeable payment goes straight to Record,
  // which gives back its own first line without posting again.
  if (changed_ && state <= 2) {
    const sys::CString verb = GetIndString(kOutputWords, kPrintWordItem);
    if (!AskQuestion(verb.c_str(), "", "", "", kSpendMoneyTexts,
                     static_cast<std::int16_t>(kRecordBeforePrintingItem + state), kQuestionStyle, 1, false)) {
      return 0;
    }
  }
  // Record can succeed without recording a payment, as when it saves an edited template. Clearing
  // this first shows that case as 0 and not as the number of an earlier payment.
  lastRecorded_ = 0;
  if (!Record() || lastRecorded_ == 0) {
    // The alert is kept for the case in which Record raised no failure of its own, so a refusal
    // already reported is not followed by a second message.
    if (ProgramFailureFlag == 0) AlertFromStringList(kSpendMoneyTexts, kNotChequeItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  return lastRecorded_;
}

void SpendMoneyWindow::PrintCheque() {
  const std::int32_t recorded = RecordForPrinting();
  if (recorded != 0) PrintFormThroughServices(kChequeFormType, recorded);
}

// While jobs are in use a row with an account and no job is recorded only
// when the user says so (once for all rows); otherwise that row's job is
// the next field.
bool SpendMoneyWindow::ConfirmRowsWithoutJob() {
  const std::int32_t state = Payment().entryState;
  if (!JobsOptionEnabled(state == 3 || state == 4)) return true;
  for (std::int32_t row = kFirstAllocationLine; row < RowCount(); ++row) {
    const TransactionLine& line = Payment().lines[row];
    // The blank row at the end has no account and so needs no job.
    if (line.account == 0 || RowJob(line) != 0) continue;
    // One yes covers the rows still to come, because the method returns without looking at them.
    if (AskQuestionFromList(kJobsTexts, kNoJobQuestionItem, kQuestionStyle, 1)) return true;
    ProgramFailureFlag = 0;
    EditCell(row, kSpendColumnJob);
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

// The payment's category must be one it may be recorded with: a template's
// when made from one, the recorded transaction's when changing it.
bool SpendMoneyWindow::CategoryAccepted() const {
  const SpendMoneyPayment& p = Payment();
  // In state 1 recordId holds the template's id, not a journal line, so the record type has to
  // follow the entry state for the number to mean the right record.
  const CategoryRecordRef ref{p.entryState == 1 ? kRecordTypeTemplate : kRecordTypeJournal, p.recordId};
  return CategoryControls_FromRecord(ref, true, true, CurrentWindow);
}

// A payment made from a recurring template gives way to a blank one; any
// other window closes. Either way a changed payment is let go only when the
// user agrees.
void SpendMoneyWindow::Cancel() {
  if (Payment().entryState == 1 && !closeAfterRecording_) {
    // This path asks here because the window stays open and OnClose will not run. The ordinary
    // path below only queues the close and leaves the question to OnClose.
    if (!MayCloseEntryWindow(*this, changed_, false)) {
      ReopenEditAfterRefusedClose(*this);
      return;
    }
    ShowNewPayment();
    return;
  }
  PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
}

std::int32_t SpendMoneyWindow::SetEraseItemText(sys::CString& text) {
  const auto item = static_cast<std::int16_t>(kEditItemFirst + Payment().entryState);
  text = GetIndString(kSpendMoneyTexts, item);
  SetEditMenuItemText(kSpendMoneyTexts, item);
  return 1;
}

// Erase a new payment or reversal, delete a changeable recorded one, turn
// an unchangeable one into its reversal.
bool SpendMoneyWindow::EditCommand() {
  SpendMoneyPayment& p = Payment();
  CommitCurrentField(0);
  // A field that could not be committed must not stop the payment from being erased or reversed,
  // so its failure is dropped.
  ProgramFailureFlag = 0;
  if (p.entryState == 3) {
    if (!SpendMoney_PrepareReversal(&p)) return false;
    // The reversal exists only in the window until it is recorded, so it counts as a change at
    // once. Without this, closing would drop it with no question.
    changed_ = true;
    RefreshAll();
    BeginEditField(kSpendDateField);
    return true;
  }
  if (p.entryState == 2) {
    if (!BeginUpdate()) return false;
    // Tested again inside the update, as in Record, since the payment may have been changed
    // elsewhere while it was shown.
    if (IsTransactionChangeable(kRecordTypeJournal, p.recordId) == 0) {
      MarkUpdateForAbort();
      EndUpdate();
      PostAppEvent(7, kSpendMoneyWindowKind);
      return false;
    }
    UnpostTransactionWithCopy(p.recordId, true, false);
    const bool failed = ProgramFailureFlag != 0 || UpdateAbortMark;
    if (failed) MarkUpdateForAbort();
    EndUpdate();
    // The update was aborted, so the payment still exists and stays in the window unchanged.
    if (failed) return false;
  }
  changed_ = false;
  // A window opened for one recorded payment closes after its deletion, or when its reversal is
  // given up. A new entry is only blanked, and the window stays.
  if (closeAfterRecording_ && p.entryState >= 2) {
    PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
    return true;
  }
  // With state 0 the blank payment keeps this payment's bank account instead of going back to the
  // default one.
  p.entryState = 0;
  ShowNewPayment();
  return true;
}

bool SpendMoneyWindow::SaveEditedTemplate(std::int32_t editField) {
  SpendMoneyPayment& p = Payment();
  if (p.outOfBalance != 0) {
    AlertFromStringList(kSpendMoneyTexts, kTemplateOutOfBalanceItem);
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  // recordId is the template's id here. When the template could not be replaced, the window stays
  // open with its changes still marked.
  if (!Cash_ReplaceTemplate(p.recordId, SpendMoney_CopyForRecurring(p), p.memo, p.category)) return false;
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
  return true;
}

bool SpendMoneyWindow::SaveAsRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  const SpendMoneyPayment& p = Payment();
  if (p.outOfBalance != 0) {
    AlertFromStringList(kSpendMoneyTexts, kTemplateOutOfBalanceItem);
    ProgramFailureFlag = 1;
    return false;
  }
  // A payment made from a template, or a blank one, is refused silently; the button is disabled in
  // the same cases, so this matters when the command comes by another way.
  if (p.entryState == 1 || (p.entryState == 0 && !changed_)) return false;
  return Cash_OfferTemplate(kSpendMoneyWindowKind, SpendMoney_CopyForRecurring(p), p.memo, p.date, p.category);
}

bool SpendMoneyWindow::UseRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  // Using a template replaces the payment in the window, so changes not yet recorded must be dealt
  // with first.
  if (changed_) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return false;
  }
  OpenUseRecurring(kSpendMoneyWindowKind, 0);
  return true;
}

std::int32_t SpendMoneyWindow::OnRecap(std::int32_t query) {
  if (query == 0) {
    CommitCurrentField(1);
    // The recap is made even when the open field was refused; it then shows the payment as last
    // accepted. A query touches neither the field nor the payment.
    ProgramFailureFlag = 0;
    SpendMoney_BuildRecap(Payment());
  }
  return 1;
}

std::int32_t SpendMoneyWindow::Revert() { return EditCommand() ? 1 : 0; }

std::int32_t SpendMoneyWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kSpendUseRecurringButton) {
    UseRecurring();
    return 1;
  }
  if (id == kSpendSaveRecurringButton) {
    SaveAsRecurring();
    return 1;
  }
  if (id == kElectronicRadio || id == kPayFromRadio) {
    ChoosePayFrom(id == kElectronicRadio);
    return 1;
  }
  if (id == kPrintedBox) {
    TogglePrinted();
    return 1;
  }
  // Button ids are built from the state's row and the button's place: with 5 rows they run from 10
  // to 59. The last digit tells the button, so 10, 20 and 30 all record, and 13, 23 and 33 all
  // cancel.
  if (id >= 10 && id < 10 * (kStateRows + 1)) {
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

std::int32_t SpendMoneyWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_, Payment().entryState == 2)) {
    // The edit ended by the attempt to close is opened again and 0 is returned, so the window
    // stays with the payment untouched.
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  // The payment is a static object that outlives the window, so its lines are released here. This
  // comes only after the user has agreed to the close.
  SpendMoney_FreePayment(&Payment());
  changed_ = false;
  fromStatement_ = false;
  // The controller is used again for the next opening. If this stayed set, Record would take an
  // ordinary payment for an edited template.
  templateEditing_ = false;
  return WindowController::OnClose();
}

void RegisterSpendMoneyClass() {
  // The procedures fetch the controller at each call and do not hold a pointer to it, so it is
  // created only when one of them first runs. The number passed for a record keeps its sign, by
  // which OnOpenWithRecord tells a template from a recorded payment.
  RegisterKindProc(16, kSpendMoneyWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kSpendMoneyWindowKind,
                   [](std::int32_t firstLine) { Controller()->OnOpenWithRecord(firstLine, 1); });
  RegisterKindProc(kPrintProcedureTable, kSpendMoneyWindowKind, [](std::int32_t) { Controller()->PrintCheque(); });
}
